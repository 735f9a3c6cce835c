/*
 * Initialises GStreamer without command-line arguments; a failure is only freed, not reported.
 */
#include "audio/MediaBackend.h"

#include <gst/gst.h>

namespace tvk::audio {

void prepareMediaBackend()
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error) && error)
        g_error_free(error);
}

} // namespace tvk::audio
