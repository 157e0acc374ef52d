// A library file that looks like the print library but lacks its main export.
extern "C" __attribute__((visibility("default"))) const char* md5Basegw(const char*, const char*, const char*)
{
    return "";
}
