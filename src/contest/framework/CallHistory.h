#pragma once
// The call-history database ("Cheat.db") as the contest modules read it for
// suggested exchanges: read-only, never created by a reader. The look-ups
// arrive with the modules that suggest from it; until then a module is given
// none (a null pointer) and suggests nothing from it.
namespace tvk::contest {

class CallHistory {
public:
    virtual ~CallHistory() = default;
};

} // namespace tvk::contest
