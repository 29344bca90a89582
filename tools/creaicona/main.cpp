// Scrive l'icona del programma in un file d'immagine, nel formato che dice il suo nome (.png per
// il menu dei programmi di Linux, .ico per l'eseguibile di Windows).
//
//     creaicona icona.png|icona.ico

#include "finestre/icona.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Gira durante la compilazione, senza schermo.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication applicazione(argc, argv);
    const QStringList argomenti = applicazione.arguments();
    if (argomenti.size() != 2) {
        std::fprintf(stderr, "uso: creaicona icona.png|icona.ico\n");
        return 2;
    }
    QImageWriter scrittore(argomenti[1]);
    if (!scrittore.write(iconaProgramma().toImage())) {
        std::fprintf(stderr, "creaicona: %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(argomenti[1])),
                     qPrintable(scrittore.errorString()));
        return 1;
    }
    return 0;
}
