#include "frmmdi.h"
#include "icona.h"
#include "messaggi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication applicazione(argc, argv);
    applicazione.setWindowIcon(iconaProgramma());
    MessaggiQt messaggi;
    FrmMDI frmMDI(messaggi);
    if (!frmMDI.avvia())
        return 1;
    frmMDI.show();
    return applicazione.exec();
}
