/*
 * Turns the tab-separated tables embedded as Qt resources into records, places and indexes, each
 * parsed on first request and then kept for the life of the program. The accessors that hold a
 * function-local static return a reference to that one object, so callers share it. The requests
 * form a chain: successioni() needs luoghi(), which needs comuni() and registro(); none may call
 * back up the chain, since re-entering a static's initializer is undefined. The last three
 * functions prefer the imported data of an archive and fall back on these tables.
 */
#include "archivio/tabellafornita.h"

#include "archivio/registro.h"

#include <QFile>

namespace {

QString leggiRisorsa(const QString& nome)
{
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(nome), qPrintable(file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Le tabelle sono parte del programma: se non si leggono, il programma è stato costruito male.
template <typename T> T controlla(const QString& nome, ValoreOErrore<T> letto)
{
    // qFatal ends the program, so the value is taken only from a successful result.
    if (!letto)
        qFatal("%s: %s", qPrintable(nome), qPrintable(letto.errore()));
    return std::move(letto).valore();
}

} // namespace

namespace tabellaFornita {

const QList<RecComune>& comuni()
{
    static const QList<RecComune> tabella = [] {
        const QString nome = QStringLiteral(":/dati/comuni.tsv");
        return controlla(nome, leggiTabellaComuni(leggiRisorsa(nome)));
    }();
    return tabella;
}

const QList<RecComune>& precedenti()
{
    static const QList<RecComune> tabella = [] {
        const QString nome = QStringLiteral(":/dati/precedenti.tsv");
        return controlla(nome, leggiTabellaComuni(leggiRisorsa(nome)));
    }();
    return tabella;
}

const Supplemento& supplemento()
{
    static const Supplemento dati = [] {
        const QString nome = QStringLiteral(":/dati/supplemento.tsv");
        return controlla(nome, leggiSupplemento(leggiRisorsa(nome)));
    }();
    return dati;
}

const LuoghiNoti& luoghi()
{
    static const LuoghiNoti tabella = [] {
        const QString nome = QStringLiteral(":/dati/validita.tsv");
        // The registry is merged while the map is still a local variable; once returned it becomes
        // the const static and can no longer change.
        LuoghiNoti luoghi = controlla(nome, leggiLuoghiNoti(leggiRisorsa(nome), comuni()));
        unisciRegistro(luoghi, registro());
        return luoghi;
    }();
    return tabella;
}

const LuoghiNoti& registro()
{
    static const LuoghiNoti registro = [] {
        const QString nome = QStringLiteral(":/dati/registro.tsv");
        return controlla(nome, leggiRegistro(leggiRisorsa(nome)));
    }();
    return registro;
}

const Successioni& successioni()
{
    static const Successioni indice(luoghi());
    return indice;
}

TabComuni tabComuni()
{
    // Each call builds a fresh table that the caller owns. leggiTabellaComuni refuses more than
    // TabComuni::capacita records, so the loop cannot exceed the table.
    TabComuni tabella;
    for (const RecComune& record : comuni())
        tabella.aggiungi(record);
    return tabella;
}

const LuoghiNoti& luoghiInUso(const Archivio& archivio)
{
    return archivio.validitaImportata ? archivio.validitaImportata->luoghi : luoghi();
}

const Successioni& successioniInUso(const Archivio& archivio)
{
    const Successioni* importate = archivio.successioniImportate();
    return importate ? *importate : successioni();
}

QDate giornoDatiInUso(const Archivio& archivio)
{
    return archivio.validitaImportata ? archivio.validitaImportata->giornoDati
                                      : supplemento().giornoDati;
}

} // namespace tabellaFornita
