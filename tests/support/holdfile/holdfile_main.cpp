// holdfile PATH STATEMENT: another program on a logbook file. Opens it,
// runs the statement (an exclusive transaction, say), prints "held" and
// keeps the file so until a line (or the end) comes on its input, then
// rolls back and ends. A process of its own: the logbook tells its own
// connections' locks apart from another program's.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: holdfile PATH STATEMENT\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        std::fprintf(stderr, "holdfile: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    // The logbook's own jobs may still hold the file a moment.
    sqlite3_busy_timeout(db, 30000);
    if (sqlite3_exec(db, argv[2], nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "holdfile: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    (void)std::fgets(line, sizeof line, stdin);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::printf("free\n");
    return 0;
}
