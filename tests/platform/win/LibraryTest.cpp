#include "Library.h"
#include "SysUtils.h"
#include <zlib.h>
#include <gtest/gtest.h>

TEST(Library, BindsTheExportsOfTheBuiltPrintLibrary)
{
    HMODULE lib = LoadLibrary(PRINT_LIBRARY_PATH);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(GetProcAddress(lib, "TaskKeys"), nullptr);
    EXPECT_NE(GetProcAddress(lib, "md5Basegw"), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchExport"), nullptr);
    FreeLibrary(lib);
}

TEST(Library, AMissingLibraryGivesNull)
{
    EXPECT_EQ(LoadLibrary("/nonexistent/libprint.so"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "TaskKeys"), nullptr);
    FreeLibrary(nullptr);
}

namespace {
// zlib's version function, looked up in whichever library is named.
struct VersionTable : LoadedLibrary {
    explicit VersionTable(const char* soname) : LoadedLibrary(soname) {}
    TESS_LIBRARY_FUNCTION(zlibVersion)
};
}

// A library opened on first use gives its functions, or says which library or function
// is missing: before, the program would not have started at all without it.
TEST(Library, ALibraryOpenedOnFirstUseGivesItsFunctionsOrNamesWhatIsMissing)
{
    struct Case {
        const char* soname;
        QString error;  // empty: the function is found and called
    };
    const Case cases[] = {
        {"libz.so.1", {}},
        {"libtess-nosuch.so.3", QStringLiteral("The system library libtess-nosuch.so.3 cannot be loaded")},
        {"libm.so.6", QStringLiteral("The system library libm.so.6 has no function zlibVersion")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        try {
            const VersionTable table(c.soname);
            EXPECT_TRUE(c.error.isEmpty());
            EXPECT_EQ(QByteArray(table.zlibVersion()).left(2), QByteArray(ZLIB_VERSION).left(2));
        } catch (const Exception& e) {
            EXPECT_FALSE(c.error.isEmpty()) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().startsWith(c.error)) << e.Message().toStdString();
        }
    }
}
