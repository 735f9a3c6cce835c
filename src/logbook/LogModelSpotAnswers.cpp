/*
 * Answers each "confirmed" question by handing it to one of three LogModel queries, picked by the
 * confirmation source the caller names. The methods share one shape: the arguments go through
 * unchanged, and the chosen query's result is returned as it is. No state is kept here besides the
 * model pointer, so an answer is as current as the model's own.
 */
#include "logbook/LogModelSpotAnswers.h"

namespace tvk::logbook {

using common::CfdSource;
using common::OneDxSpotClass;

// Expands to a switch that returns from the enclosing method, so nothing after it would run. The
// arguments are pasted in as expressions, and only the chosen one is evaluated: bandCfd with
// CfdSource::Lotw runs bandCfdLotw and neither of the other two. A source other than Lotw or Paper
// gets the first argument.
#define TVK_PICK(any, lotw, paper)                                                                                    \
    switch (src) {                                                                                                   \
    case CfdSource::Lotw: return lotw;                                                                               \
    case CfdSource::Paper: return paper;                                                                             \
    default: return any;                                                                                             \
    }

bool LogModelSpotAnswers::stnCfdBefore(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->stnCfdBefore(s), m_log->stnCfdBeforeLotw(s), m_log->stnCfdBeforePaper(s))
}
bool LogModelSpotAnswers::dxCfd(qint64 a, CfdSource src)
{
    TVK_PICK(m_log->dxCfd(a), m_log->dxCfdLotw(a), m_log->dxCfdPaper(a))
}
bool LogModelSpotAnswers::bandCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->bandCfd(s), m_log->bandCfdLotw(s), m_log->bandCfdPaper(s))
}
bool LogModelSpotAnswers::modeCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->modeCfd(s), m_log->modeCfdLotw(s), m_log->modeCfdPaper(s))
}
bool LogModelSpotAnswers::bandModeCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->bandModeCfd(s), m_log->bandModeCfdLotw(s), m_log->bandModeCfdPaper(s))
}
bool LogModelSpotAnswers::iotaCfd(const QString &i, CfdSource src)
{
    TVK_PICK(m_log->iotaCfd(i), m_log->iotaCfdLoTW(i), m_log->iotaCfdPaper(i))
}
bool LogModelSpotAnswers::cqCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->cqCfd(s), m_log->cqCfdLotw(s), m_log->cqCfdPaper(s))
}
bool LogModelSpotAnswers::cqBandCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->cqBandCfd(s), m_log->cqBandCfdLotw(s), m_log->cqBandCfdPaper(s))
}
bool LogModelSpotAnswers::stateCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->stateCfd(s), m_log->stateCfdLotw(s), m_log->stateCfdPaper(s))
}
bool LogModelSpotAnswers::stateBandCfd(const OneDxSpotClass &s, CfdSource src)
{
    TVK_PICK(m_log->stateBandCfd(s), m_log->stateBandCfdLotw(s), m_log->stateBandCfdPaper(s))
}
#undef TVK_PICK

} // namespace tvk::logbook
