#include "app/frmmdi.h"
#include "archivio/sistema.h"
#include "finestre/icona.h"
#include "finestre/messaggiqt.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication applicazione(argc, argv);
    sistema::scritturaOltreIlLimiteComeErrore();
    applicazione.setWindowIcon(iconaProgramma());

    // I testi di Qt stesso (le spiegazioni degli errori sui file, i menu di modifica) in italiano,
    // dove le traduzioni sono installate.
    QTranslator traduzioneQt;
    if (traduzioneQt.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        applicazione.installTranslator(&traduzioneQt);

    MessaggiQt messaggi;
    FrmMDI frmMDI(messaggi);
    if (!frmMDI.avvia())
        return 1;
    frmMDI.show();
    return applicazione.exec();
}
