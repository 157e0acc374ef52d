// A print library for tests: every TaskKeys call appends one line to the file named by
// $TESS_FAKE_PRINT_LOG: kind|template row|text 1|text 2|shop row|DPI class|time low|time high.
// It answers $TESS_FAKE_PRINT_RESULT (0 when unset), as the library answers a batch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {

__attribute__((visibility("default"))) int32_t TaskKeys(int32_t kind, int32_t tplRow, const char* text1,
                                                        const char* text2, int32_t shopRow, int32_t dpi,
                                                        uint32_t timeLo, uint32_t timeHi)
{
    const char* result = std::getenv("TESS_FAKE_PRINT_RESULT");
    const int32_t answer = result ? std::atoi(result) : 0;
    const char* path = std::getenv("TESS_FAKE_PRINT_LOG");
    if (!path) return answer;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%d|%d|%s|%s|%d|%d|%u|%u\n", kind, tplRow, text1 ? text1 : "", text2 ? text2 : "", shopRow,
                     dpi, timeLo, timeHi);
        std::fclose(f);
    }
    return answer;
}

__attribute__((visibility("default"))) const char* md5Basegw(const char*, const char*, const char*) { return ""; }
}
