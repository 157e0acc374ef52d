#pragma once
// Bar codes encoded by zint into a grid of modules, so the renderer can draw
// every bar a whole number of printer dots wide.
#include <QString>
#include <QStringList>
#include <vector>

struct BarCodeSymbol {
    int columns = 0;
    int rows = 0;
    bool stacked = false;          // a 2-D symbol (square modules) rather than bars
    std::vector<bool> dark;        // rows * columns, row by row
    QString error;                 // why the data was refused; empty on success

    bool at(int column, int row) const { return dark[size_t(row) * columns + column]; }
};

// The symbologies a template may name: "code128", "qr".
QStringList barCodeSymbologies();
BarCodeSymbol encodeBarCode(const QString& symbology, const QString& data);
