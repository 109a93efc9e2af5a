// The report assistant as the editor's tests need it: it appends its arguments, one line per
// run and tab-separated, to the file named by KV_REPAST_LOG, and runs the shell command in
// KV_REPAST_RUN (with the arguments as $1, $2, ...) as its work.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    if (const char *log = std::getenv("KV_REPAST_LOG"))
        if (FILE *f = std::fopen(log, "ab")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, "%s%s", i > 1 ? "\t" : "", argv[i]);
            std::fputc('\n', f);
            std::fclose(f);
        }
    const char *run = std::getenv("KV_REPAST_RUN");
    if (!run)
        return 0;
    std::vector<char *> args = {const_cast<char *>("/bin/sh"), const_cast<char *>("-c"), const_cast<char *>(run),
                                const_cast<char *>("KvRepAst")};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/bin/sh", args.data());
    return 127;
}
