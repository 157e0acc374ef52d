// Holds a database open in a process of its own, as another instance of the program,
// its print library or another PC on the LAN share does: connects with the connection
// string given, answers "open", then runs each line of its input on that connection
// and answers "ok" or "failed: " with the reason. Ends when its input ends.
#include "SqlStatement.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CONNECTION-STRING\n";
        return 2;
    }
    TADOConnection connection;
    connection.SetConnectionString(QString::fromLocal8Bit(argv[1]));
    try {
        connection.Open();
    } catch (const Exception& e) {
        std::cout << "failed: " << e.Message().toStdString() << std::endl;
        return 1;
    }
    std::cout << "open" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            SqlStatement::run(connection, QByteArray::fromStdString(line));
            std::cout << "ok" << std::endl;
        } catch (const Exception& e) {
            std::cout << "failed: " << e.Message().toStdString() << std::endl;
        }
    }
    return 0;
}
