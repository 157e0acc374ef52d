#include "Library.h"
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
