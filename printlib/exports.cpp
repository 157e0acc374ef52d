// The library's two entry points, the only calls between tessdesk and print.
#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) int32_t TaskKeys(int32_t kind, int32_t tplRow, const char* text1,
                                                        const char* text2, int32_t shopRow, int32_t dpi,
                                                        uint32_t timeLo, uint32_t timeHi)
{
    (void)kind; (void)tplRow; (void)text1; (void)text2; (void)shopRow; (void)dpi; (void)timeLo; (void)timeHi;
    return 0;
}

__attribute__((visibility("default"))) const char* md5Basegw(const char* a, const char* b, const char* c)
{
    (void)a; (void)b; (void)c;
    return "";
}
}
