// ORVX_uc: the update centre. No command line and no settings of its own: the server comes
// from the program's Config/orvx.cfg, the maker's public key from Config/update_key.pem.
#include "UpdateCentre.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TUpdateCentre window(QCoreApplication::applicationDirPath());
    window.show();
    const int rc = app.exec();
    return rc != 0 ? rc : window.Outcome();
}
