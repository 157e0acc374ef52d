#pragma once
// The print library as tessdesk binds it: libprint.so copied into a fresh program
// folder, loaded with dlopen and called through its two exports. Each test gets its
// own copy, so the library's state starts fresh. Pages go to a private print server
// whose PDF queue is the default printer; what the library shows in a message box
// is collected (the library answers no box in a headless run).
#include "PrivateCups.h"
#include "TestPaths.h"
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <vector>

class PrintLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // TaskKeys with GBK texts, as the main program calls it; a null text passes nullptr.
    int taskKeys(int kind, int tplRow, const char* text1, const char* text2, int shopRow = 1, int dpi = 0);
    int taskKeys(int kind, int tplRow, const QString& text1, const QString& text2, int shopRow = 1, int dpi = 0);
    QByteArray md5Basegw(const char* a, const char* content, const char* c);
    void setSecret(const QString& secret);

    void execSql(const QString& sql);
    QString queryValue(const QString& sql);
    // An order line; `columns` are "column=value" SQL assignments; returns its id.
    int addOrder(const QString& columns);
    void writeRmDba(const QString& text);

    // The PDFs printed since the test began, in job order, once `count` have come or
    // waitMs has passed (a short wait shows that no more came).
    QStringList printedPdfs(int count, int waitMs = 20000);
    static QString pdfText(const QString& file);
    // Whether the text read back shows the words, compared in their plain forms.
    static bool shows(const QString& text, const QString& words)
    {
        return text.contains(words.normalized(QString::NormalizationForm_KC));
    }
    // The pages rendered at a thermal printer's 203 dpi, grey.
    static std::vector<QImage> pages(const QString& file);
    // The code 128 found on the first page at 203 dpi.
    static std::string barCode(const QString& file);
    // The pictures the PDF holds, as they were put in.
    static std::vector<QImage> pictures(const QString& file);
    // The marks drawn on a picture, told apart by blank columns between them, and
    // whether ink reaches any of its four edges (the drawing was cut off there).
    struct Ink {
        int marks = 0;
        bool touchesEdge = false;
    };
    static Ink inkOf(const QImage& picture);

    // Texts of the message boxes the library showed.
    QStringList messages() const;

    TempProgramDir dir;
    static PrivateCups* cups;

private:
    using TaskKeysFn = int32_t (*)(int32_t, int32_t, const char*, const char*, int32_t, int32_t, uint32_t, uint32_t);
    using Md5BasegwFn = const char* (*)(const char*, const char*, const char*);
    TaskKeysFn taskKeys_ = nullptr;
    Md5BasegwFn md5Basegw_ = nullptr;
    QStringList printedBefore_;
};

// The library's window created in this process, on the same fresh program folder,
// for what only its windows and templates show (the designer, the adaptations).
class InProcessLibraryTest : public PrintLibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Stores a call and prepares its job as TaskKeys does, without running it.
    static void prepare(int kind, int tplRow, const QByteArray& text1, int dpi = 0);
};
