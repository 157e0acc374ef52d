#pragma once
// The files an import is started on, read and checked before anything is written.
#include "FileChunks.h"

#include <QString>
#include <memory>

enum class ImportMode {
    Reports,        // 淘宝订单: order report and item report
    FixedTemplate,  // 普通订单: other1.csv, other2.csv, other.txt and text files
};

struct ImportFiles {
    ImportMode mode = ImportMode::Reports;
    QString orderReport;  // Edit1, as typed (reports only)
    QString source;       // Edit2, as typed: the item report, or the fixed-layout file
};

// The files opened, to be read as the passes go: the order report, and the item report
// or the fixed-layout file (null when there is none), each with its first chunk read
// and its text up to its first zero byte. Two reports typed into each other's box are
// taken the right way round. False, with the message that refuses them in `refusal`,
// when a file cannot be read or is not the report its box asks for.
bool openImportFiles(const ImportFiles& files, std::unique_ptr<FileChunks>& orderFile,
                     std::unique_ptr<FileChunks>& sourceFile, QString& refusal);
