// newdb PATH: makes a new, empty Vantrel data file. Never overwrites one.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include "SchemaText.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: newdb PATH\n");
        return 2;
    }
    const char* path = argv[1];
    // SQLite takes an empty name for a temporary database: nothing would be made.
    if (path[0] == '\0') {
        std::fprintf(stderr, "newdb: the path is empty; name the data file to make\n");
        return 1;
    }
    struct stat st;
    // Made here, empty and owner-only (the books hold card numbers), and never
    // over a file that appeared meanwhile; the engine gives its journal the same bits.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) std::fprintf(stderr, "newdb: %s already exists; not overwritten\n", path);
        else std::fprintf(stderr, "newdb: cannot create %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    close(fd);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "newdb: cannot open %s: %s\n", path, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        std::remove(path);
        return 1;
    }
    char* msg = nullptr;
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchemaText, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "newdb: %s\n", msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        sqlite3_close(db);
        std::remove(path);
        return 1;
    }
    if (sqlite3_close(db) != SQLITE_OK || stat(path, &st) != 0) {
        std::fprintf(stderr, "newdb: %s was not made\n", path);
        return 1;
    }
    std::printf("newdb: made %s\n", path);
    return 0;
}
