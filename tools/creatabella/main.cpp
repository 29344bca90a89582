// Costruisce la tabella dei comuni e degli stati fornita con il programma dalla copia
// dell'archivio dell'ANPR e dal supplemento che tools/dati/aggiorna.mjs scrive con quello che
// l'ANPR non ha; dice che cosa cambia rispetto alla tabella che c'era.
//
//     creatabella [--verifica] cartella-tools-dati cartella-data
//
// Legge fonti/ANPR_archivio_comuni_*.csv (la copia più recente), supplemento.tsv e le tabelle
// fornite in passato (precedenti/*.tsv); scrive comuni.tsv, validita.tsv, precedenti.tsv (i
// record che le tabelle di prima avevano per i codici di cui oggi cambia il nome) e registro.tsv
// (ogni codice dell'ANPR con i nomi di ogni periodo). Con --verifica
// non scrive niente ed esce con 1 se qualcosa cambierebbe.

#include "archivio/archivioanpr.h"
#include "archivio/codifica.h"
#include "archivio/luoghiufficiali.h"
#include "archivio/registro.h"
#include "archivio/tabcomuni.h"
#include "archivio/tabellatsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

// I comuni cessati si prendono da questo giorno in poi.
const QDate cessatiDal(1940, 1, 1);
// I posti dell'archivio che devono restare liberi per i comuni dell'utente.
constexpr int postiLiberi = 250;

// Progress, notes and the list of differences go to standard output; errors take the other stream
// through errore(), so the report can be redirected without losing them.
void scrivi(const QString& testo)
{
    std::fputs(qPrintable(testo + u'\n'), stdout);
}

// Always gives back 1, so main can report and leave in one statement. It is the same exit code
// that --verifica uses for pending changes: only the message on stderr tells the two cases apart.
int errore(const QString& testo)
{
    std::fprintf(stderr, "creatabella: %s\n", qPrintable(testo));
    return 1;
}

// Opens in binary mode, so line endings arrive as they are in the file. An empty file is a valid,
// empty result and not an error; only a failed open gives an Errore, with path and reason.
ValoreOErrore<QByteArray> leggi(const QString& percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Errore{
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso), file.errorString())};
    return file.readAll();
}

// Il testo di un file della tabella di prima; vuoto se non si legge.
QString testoDiPrima(const QString& percorso)
{
    // A missing output file counts as empty, which lets the first run work: every place is then
    // reported as added and every non-empty text as changed.
    const ValoreOErrore<QByteArray> byte = leggi(percorso);
    return byte ? QString::fromUtf8(byte.valore()) : QString();
}

// The inverse of what righePerCodice() reads: fields joined by tabs, and a newline after every
// row, the last included. Nothing is escaped, so a tab or newline inside a field would shift the
// columns when the table is read back.
QString rigaTabella(const RecComune::Testi& testi)
{
    return QStringList(testi.begin(), testi.end()).join(u'\t') + u'\n';
}

// Le righe di una tabella di prima per codice catastale, con il loro testo.
struct RigaVecchia
{
    RecComune::Testi testi;
    QString testo;
};
QHash<QString, RigaVecchia> righePerCodice(const QString& testo)
{
    // If a code appears twice the later row replaces the earlier one. Rows with a different number
    // of fields are skipped, and so is the empty piece that tokenize() yields after the final
    // newline.
    QHash<QString, RigaVecchia> righe;
    for (const QStringView linea : QStringView(testo).tokenize(u'\n')) {
        const QList<QStringView> v = linea.split(u'\t');
        if (v.size() != RecComune::numCampi)
            continue;
        RigaVecchia riga;
        // The size check above guarantees exactly numCampi fields here. Each view becomes a
        // QString of its own, so the hash does not depend on the text it was read from.
        std::transform(v.begin(), v.end(), riga.testi.begin(),
                       [](QStringView c) { return c.toString(); });
        riga.testo = linea.toString() + u'\n';
        righe.insert(riga.testi[int(Campo::codiceCatastale)], riga);
    }
    return righe;
}

// One code may take several rows, one per period: operator[] creates the entry at the first row
// and later rows append to it, so three rows with the same code give one Validita with three
// periods in file order. A date that is not in ISO form becomes an invalid QDate; the row is still
// kept.
QHash<QString, Validita> validitaPerCodice(const QString& testo)
{
    QHash<QString, Validita> validita;
    for (const QStringView linea : QStringView(testo).tokenize(u'\n')) {
        const QList<QStringView> v = linea.split(u'\t');
        if (v.size() == 3)
            validita[v[0].toString()].periodi << Periodo{QDate::fromString(v[1], Qt::ISODate),
                                                         QDate::fromString(v[2], Qt::ISODate)};
    }
    return validita;
}

} // namespace

// Everything is read, composed and compared in memory first, and the output files are touched only
// in the last loop. An error in the sources, in the capacity or in the characters therefore leaves
// the previous tables as they were. Keep any new check before that loop.
int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    QStringList argomenti = applicazione.arguments().mid(1);
    // The option is taken out wherever it stands, so the count below concerns the two folders
    // only. A misspelt option stays in the list and counts as a folder.
    const bool verifica = argomenti.removeAll(QStringLiteral("--verifica")) > 0;
    if (argomenti.size() != 2)
        return errore(
            QStringLiteral("uso: creatabella [--verifica] cartella-tools-dati cartella-data"));
    const QDir dati(argomenti[0]);
    const QDir uscita(argomenti[1]);

    const QStringList copie =
        QDir(dati.filePath(QStringLiteral("fonti")))
            .entryList({QStringLiteral("ANPR_archivio_comuni_*.csv")}, QDir::Files, QDir::Name);
    if (copie.isEmpty())
        return errore(QStringLiteral("nessuna copia dell'archivio dell'ANPR in %1")
                          .arg(dati.filePath(QStringLiteral("fonti"))));
    // The most recent copy is simply the last by name, so the variable part of the name must sort
    // in time order: 2024-12-01 comes after 2024-02-15, whereas 01-12-2024 would come before
    // 15-02-2024.
    const QString copia = dati.filePath(QStringLiteral("fonti/") + copie.last());
    const ValoreOErrore<QByteArray> fileCopia = leggi(copia);
    if (!fileCopia)
        return errore(fileCopia.errore());
    const ValoreOErrore<QList<PeriodoAnpr>> letti = leggiArchivioAnpr(fileCopia.valore());
    if (!letti)
        return errore(QStringLiteral("%1: %2").arg(copia, letti.errore()));
    const QList<PeriodoAnpr>& anpr = letti.valore();
    scrivi(QStringLiteral("%1: %2 periodi").arg(copie.last()).arg(anpr.size()));

    const QString fileSupplemento = dati.filePath(QStringLiteral("supplemento.tsv"));
    const ValoreOErrore<QByteArray> byteSupplemento = leggi(fileSupplemento);
    if (!byteSupplemento)
        return errore(byteSupplemento.errore());
    const ValoreOErrore<Supplemento> supplementoLetto =
        leggiSupplemento(QString::fromUtf8(byteSupplemento.valore()));
    if (!supplementoLetto)
        return errore(QStringLiteral("%1: %2").arg(fileSupplemento, supplementoLetto.errore()));
    const Supplemento& supplemento = supplementoLetto.valore();

    const ValoreOErrore<TabellaUfficiale> composta = componiLuoghi(anpr, supplemento, cessatiDal);
    if (!composta)
        return errore(composta.errore());
    const TabellaUfficiale& tabella = composta.valore();
    for (const QString& nota : std::as_const(tabella.note))
        scrivi(QStringLiteral("  ") + nota);
    const qsizetype totale = tabella.luoghi.size();
    scrivi(QStringLiteral("%1 luoghi, %2 posti liberi su %3")
               .arg(totale)
               .arg(TabComuni::capacita - totale)
               .arg(TabComuni::capacita));
    // Exactly postiLiberi free places are still accepted: 250 passes, 249 stops the run before
    // anything is written.
    if (TabComuni::capacita - totale < postiLiberi)
        return errore(QStringLiteral("restano meno di %1 posti liberi").arg(postiLiberi));

    QString comuni;
    QString validita;
    // Holds pointers to the elements of tabella.luoghi, not copies. They stay valid because that
    // list is const and lives until main ends; it must not be changed or copied into a
    // shorter-lived one.
    QHash<QString, const LuogoUfficiale*> nuovi;
    for (const LuogoUfficiale& luogo : std::as_const(tabella.luoghi)) {
        for (const QString& campo : luogo.testi) {
            // Checked field by field over the whole table, and the first character that cannot be
            // represented ends the run, naming the code and the field to correct.
            if (!codifica::soloSeRappresentabile(campo))
                return errore(QStringLiteral("%1: \"%2\" ha un carattere che Windows-1252 non "
                                             "sa tenere")
                                  .arg(luogo.codice(), campo));
        }
        comuni += rigaTabella(luogo.testi);
        validita += righeValidita(luogo.codice(), luogo.validita);
        nuovi.insert(luogo.codice(), &luogo);
    }

    // I record forniti in passato per i codici di cui cambia il nome, come li ha l'archivio di
    // chi li ha ricevuti: l'aggiornamento dell'archivio li riconosce.
    QString precedenti;
    // The key is the whole row, not the code: a row repeated in several old tables is written
    // once, while two different old rows of the same code are both kept.
    QSet<QString> giaVisti;
    const QStringList vecchie = QDir(dati.filePath(QStringLiteral("precedenti")))
                                    .entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    // The files are visited in name order, so the same inputs always give the same text; the
    // comparison with the existing precedenti.tsv relies on this.
    for (const QString& nome : vecchie) {
        const ValoreOErrore<QByteArray> byte =
            leggi(dati.filePath(QStringLiteral("precedenti/") + nome));
        if (!byte)
            return errore(byte.errore());
        const QString testo = QString::fromUtf8(byte.valore());
        for (const QStringView linea : QStringView(testo).tokenize(u'\n')) {
            const QList<QStringView> v = linea.split(u'\t');
            if (v.size() != RecComune::numCampi)
                continue;
            const LuogoUfficiale* nuovo = nuovi.value(v[int(Campo::codiceCatastale)].toString());
            const QString riga = linea.toString() + u'\n';
            // Codes that are no longer in the table give a null pointer and are dropped. A row
            // whose name is the same as today's is dropped too, even if its other fields differ.
            if (nuovo && nuovo->comune() != v[int(Campo::comune)] && !giaVisti.contains(riga)) {
                giaVisti.insert(riga);
                precedenti += riga;
            }
        }
    }

    // Che cosa cambia rispetto alla tabella di prima, per codice catastale.
    const QString fileComuni = uscita.filePath(QStringLiteral("comuni.tsv"));
    const QString fileValidita = uscita.filePath(QStringLiteral("validita.tsv"));
    const QString filePrecedenti = uscita.filePath(QStringLiteral("precedenti.tsv"));
    const QString fileRegistro = uscita.filePath(QStringLiteral("registro.tsv"));
    // Composed from the sources and not from the finished table, so it may hold codes that the
    // table leaves out; the last number of the summary below counts them.
    const ValoreOErrore<LuoghiNoti> registroComposto = componiRegistro(anpr, supplemento);
    if (!registroComposto)
        return errore(registroComposto.errore());
    const LuoghiNoti& luoghiDelRegistro = registroComposto.valore();
    const QString registro = scriviRegistro(luoghiDelRegistro);
    qsizetype nomi = 0;
    for (const LuogoNoto& luogo : std::as_const(luoghiDelRegistro))
        nomi += luogo.nomi.size();
    scrivi(QStringLiteral("registro: %1 codici, %2 nomi, %3 codici fuori dalla tabella")
               .arg(luoghiDelRegistro.size())
               .arg(nomi)
               .arg(std::count_if(luoghiDelRegistro.keyBegin(), luoghiDelRegistro.keyEnd(),
                                  [&](const QString& codice) { return !nuovi.contains(codice); })));
    // The four old texts must be read before the writing loop, which replaces those same files.
    const QString vecchioRegistro = testoDiPrima(fileRegistro);
    const QString vecchiComuni = testoDiPrima(fileComuni);
    const QString vecchiaValidita = testoDiPrima(fileValidita);
    const QString vecchiPrecedenti = testoDiPrima(filePrecedenti);
    const QHash<QString, RigaVecchia> prima = righePerCodice(vecchiComuni);
    const QHash<QString, Validita> validitaPrima = validitaPerCodice(vecchiaValidita);
    int aggiunti = 0;
    int tolti = 0;
    int rinominati = 0;
    int date = 0;
    int altri = 0;
    for (const LuogoUfficiale& luogo : std::as_const(tabella.luoghi)) {
        const auto vecchio = prima.constFind(luogo.codice());
        if (vecchio == prima.cend()) {
            ++aggiunti;
            scrivi(QStringLiteral("+ %1  %2 (%3)")
                       .arg(luogo.codice(), luogo.comune(), luogo.testi[int(Campo::sigla)]));
            continue;
        }
        // A renamed place is counted here even if other fields changed as well; altri takes only
        // those that keep their name. Dates are counted separately: a new name with new dates adds
        // one to rinominati and one to date, none to altri.
        if (vecchio->testi[int(Campo::comune)] != luogo.comune()) {
            ++rinominati;
            scrivi(QStringLiteral("= %1  %2 -> %3")
                       .arg(luogo.codice(), vecchio->testi[int(Campo::comune)], luogo.comune()));
        } else if (vecchio->testi != luogo.testi) {
            ++altri;
        }
        // A code without rows in the old validita.tsv compares as an empty Validita. Added places
        // never get here, because of the continue above.
        if (validitaPrima.value(luogo.codice()) != luogo.validita)
            ++date;
    }
    // Removed places come out in hash order, which can vary from run to run; only the report is
    // affected, not the files.
    for (auto v = prima.cbegin(); v != prima.cend(); ++v) {
        if (!nuovi.contains(v.key())) {
            ++tolti;
            scrivi(QStringLiteral("- %1  %2").arg(v.key(), v->testi[int(Campo::comune)]));
        }
    }
    scrivi(QStringLiteral("rispetto alla tabella di prima: %1 aggiunti, %2 tolti, %3 rinominati, "
                          "%4 con altre date di validità, %5 cambiati in altri campi")
               .arg(aggiunti)
               .arg(tolti)
               .arg(rinominati)
               .arg(date)
               .arg(altri));

    // Each pair is the old text and the new one, compared whole: a mere change in row order also
    // counts, even with all the counters at zero. If the new text is empty and the file does not
    // exist, the two are equal and no file is created.
    const std::pair<QString, std::pair<QString, QString>> file[] = {
        {fileComuni, {vecchiComuni, comuni}},
        {fileValidita, {vecchiaValidita, validita}},
        {filePrecedenti, {vecchiPrecedenti, precedenti}},
        {fileRegistro, {vecchioRegistro, registro}}};
    bool cambia = false;
    for (const auto& [percorso, testi] : file) {
        if (testi.first == testi.second)
            continue;
        cambia = true;
        // Goes on after the first difference, so that a check names every file to update.
        if (verifica) {
            scrivi(QStringLiteral("da aggiornare: %1").arg(QDir::toNativeSeparators(percorso)));
            continue;
        }
        // QSaveFile replaces the target only at commit(), so a failed write leaves that file
        // intact. The four are replaced one at a time, though: if the third fails, the first two
        // are already new, and a further run writes just those that still differ.
        QSaveFile salva(percorso);
        // Converted once, because write() returns bytes and not characters: "è" is one QChar but
        // two bytes in UTF-8.
        const QByteArray utf8 = testi.second.toUtf8();
        if (!salva.open(QIODevice::WriteOnly) || salva.write(utf8) != utf8.size() ||
            !salva.commit())
            return errore(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(percorso),
                                                       salva.errorString()));
        scrivi(QStringLiteral("scritto %1").arg(QDir::toNativeSeparators(percorso)));
    }
    // Without --verifica a run that has written files ends with 0.
    return verifica && cambia ? 1 : 0;
}
