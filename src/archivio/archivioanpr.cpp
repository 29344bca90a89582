#include "archivio/archivioanpr.h"

#include "archivio/csv.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// I record del file, letti con il lettore dei CSV, e la riga del file in cui comincia ciascuno
// (un valore tra virgolette può andare a capo).
class RecordAnpr
{
public:
    RecordAnpr(QByteArrayView byte, char separatore)
        : byte(byte), dati(QByteArray::fromRawData(byte.data(), byte.size())), dispositivo(&dati)
    {
        dispositivo.open(QIODevice::ReadOnly);
        formato.separatore = separatore;
        formato.codifica = FormatoCsv::Codifica::utf8;
        // Il file è tutto in memoria: nessun record è troppo lungo per leggerlo.
        lettore.emplace(dispositivo, formato, RegoleCsv::rigide, byte.size());
    }

    bool finito() const { return lettore->byteLetti() >= byte.size(); }
    int riga() const { return numeroRiga; }

    // Legge il prossimo record (alla fine del file, uno con un solo valore vuoto); false se una
    // virgoletta resta aperta. Di una riga intera tra virgolette i valori sono quelli della riga
    // che contiene.
    bool prossimo()
    {
        const qsizetype letti = lettore->byteLetti();
        numeroRiga += int(std::count(byte.begin() + contati, byte.begin() + letti, '\n'));
        contati = letti;
        if (!lettore->leggi(record)) {
            fineFile = bianco = true;
            return true;
        }
        bianco =
            record.size() == 1 &&
            (record[0].isEmpty() || testoCampo(record[0], formato.codifica).trimmed().isEmpty());
        if (!bianco)
            rileggiRigaIntera();
        return !lettore->virgoletteAperte();
    }

    bool rigaBianca() const { return bianco; } // vuota o di soli spazi
    qsizetype quanti() const { return fineFile ? 1 : record.size(); }

    QStringList valori() const
    {
        if (fineFile)
            return {QString()};
        QStringList testi;
        testi.reserve(record.size());
        for (qsizetype c = 0; c < record.size(); ++c)
            testi << testoCampo(record[c], formato.codifica);
        return testi;
    }

private:
    // Una riga intera tra virgolette arriva come un solo valore, che contiene la riga vera con
    // le sue virgolette: se ha il separatore, se ne legge la prima riga.
    void rileggiRigaIntera()
    {
        if (record.size() != 1 || !record[0].contains(formato.separatore))
            return;
        QByteArray riga = record[0].toByteArray();
        QBuffer interno(&riga);
        interno.open(QIODevice::ReadOnly);
        LettoreCsv(interno, formato, RegoleCsv::rigide, riga.size()).leggi(record);
    }

    QByteArrayView byte;
    QByteArray dati;
    QBuffer dispositivo;
    FormatoCsv formato;
    std::optional<LettoreCsv> lettore;
    RecordCsv record;
    qsizetype contati = 0; // i byte di cui si sono contati gli a capo
    int numeroRiga = 1;
    bool fineFile = false;
    bool bianco = false;
};

// Un carattere di controllo (una tabulazione, un a capo, NUL...) non è mai dentro un nome o un
// codice dell'archivio: è un file rovinato, e nel file validita dividerebbe la riga.
bool conControllo(QStringView valore)
{
    return std::any_of(valore.begin(), valore.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Un periodo letto, con la sua riga, per confrontarlo con gli altri dello stesso codice.
struct PeriodoLetto
{
    QDate dal;
    QDate al;
    QString nome;
    int riga;
};

// Due periodi dello stesso codice che si sovrappongono sono un file contraddittorio: il codice
// risulterebbe cessato o rinominato quando non lo è. Un periodo ripetuto con un altro nome si
// accetta solo se non è l'ultimo del codice, il cui nome va nell'archivio: nella copia del 2023
// D588 è FILAGO e MARNE dal 1861 al 1928.
QString contraddizioni(QHash<QString, QList<PeriodoLetto>>& perCodice)
{
    QList<std::pair<int, QString>> errori;
    for (auto c = perCodice.begin(); c != perCodice.end(); ++c) {
        QList<PeriodoLetto>& periodi = c.value();
        std::stable_sort(
            periodi.begin(), periodi.end(),
            [](const PeriodoLetto& x, const PeriodoLetto& y) { return x.dal < y.dal; });
        for (qsizetype i = 1; i < periodi.size(); ++i) {
            const PeriodoLetto& a = periodi[i - 1];
            const PeriodoLetto& b = periodi[i];
            if (b.dal > a.al)
                continue;
            const int prima = std::min(a.riga, b.riga);
            const int dopo = std::max(a.riga, b.riga);
            const bool stessiGiorni = a.dal == b.dal && a.al == b.al;
            const bool ultimo = i == periodi.size() - 1;
            if (!stessiGiorni)
                errori.append(
                    {prima, QStringLiteral("righe %1 e %2: periodi sovrapposti del codice "
                                           "%3 (%4, dal %5 al %6; %7, dal %8 al %9)")
                                .arg(prima)
                                .arg(dopo)
                                .arg(c.key(), a.nome, a.dal.toString(Qt::ISODate),
                                     a.al.toString(Qt::ISODate), b.nome,
                                     b.dal.toString(Qt::ISODate), b.al.toString(Qt::ISODate))});
            else if (ultimo && a.nome != b.nome)
                errori.append({prima, QStringLiteral("righe %1 e %2: il codice %3 ha due nomi "
                                                     "nello stesso periodo, %4 e %5")
                                          .arg(prima)
                                          .arg(dopo)
                                          .arg(c.key(), a.nome, b.nome)});
        }
    }
    if (errori.isEmpty())
        return {};
    return std::min_element(errori.begin(), errori.end())->second;
}

} // namespace

ValoreOErrore<QList<PeriodoAnpr>> leggiArchivioAnpr(QByteArrayView byte)
{
    QList<PeriodoAnpr> periodi;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    // Un file salvato in Windows-1252 (come fa Excel) darebbe nomi con "?" al posto delle
    // lettere accentate: si dice la prima riga che non è UTF-8.
    if (utf8.hasError()) {
        const qsizetype dove = testo.indexOf(QChar::ReplacementCharacter);
        return Errore{
            QStringLiteral("riga %1: il testo non è in UTF-8 (forse il file è stato salvato "
                           "in Windows-1252, come fa Excel)")
                .arg(QStringView(testo).left(std::max<qsizetype>(dove, 0)).count(u'\n') + 1)};
    }
    // Gli ultimi byte che cominciano un carattere senza finirlo il decodificatore li tiene per il
    // seguito, e non sono nel testo: non si leggono.
    const qsizetype dentroIlTesto =
        (byte.startsWith("\xEF\xBB\xBF") ? 3 : 0) + testo.toUtf8().size();
    byte = byte.first(dentroIlTesto);
    // Nelle righe intere tra virgolette tutti i separatori sono tra virgolette: si contano anche
    // quelli. A parità vale la virgola, il separatore del file che il Ministero pubblica.
    RecordAnpr lettore(byte, separatoreCsv(byte, Virgolette::nonContano, ','));
    if (!lettore.prossimo())
        return Errore{QStringLiteral("riga 1: virgolette non chiuse")};
    const QStringList colonne = lettore.valori();
    QHash<QString, qsizetype> posto;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        posto.insert(colonne[i].trimmed().toUpper(), i);
    const auto colonna = [&](const char* nome) { return posto.value(QLatin1String(nome), -1); };
    const qsizetype dal = colonna("DATAISTITUZIONE");
    const qsizetype al = colonna("DATACESSAZIONE");
    const qsizetype istat = colonna("CODISTAT");
    const qsizetype catastale = colonna("CODCATASTALE");
    const qsizetype nome = colonna("DENOMINAZIONE_IT");
    const qsizetype sigla = colonna("SIGLAPROVINCIA");
    const qsizetype stato = colonna("STATO");
    const qsizetype aggiornato = colonna("DATAULTIMOAGG");
    const qsizetype altroNome = colonna("ALTRADENOMINAZIONE");
    for (const qsizetype c : {dal, al, istat, catastale, nome, sigla, stato}) {
        if (c < 0)
            return Errore{
                QStringLiteral("riga 1: mancano le colonne DATAISTITUZIONE, DATACESSAZIONE, "
                               "CODISTAT, CODCATASTALE, DENOMINAZIONE_IT, SIGLAPROVINCIA o "
                               "STATO")};
    }

    QHash<QString, QList<PeriodoLetto>> perCodice;
    while (!lettore.finito()) {
        if (!lettore.prossimo())
            return Errore{QStringLiteral("riga %1: virgolette non chiuse").arg(lettore.riga())};
        if (lettore.rigaBianca())
            continue;
        if (lettore.quanti() != colonne.size())
            return Errore{QStringLiteral("riga %1: %2 valori invece di %3")
                              .arg(lettore.riga())
                              .arg(lettore.quanti())
                              .arg(colonne.size())};
        const QStringList valori = lettore.valori();
        PeriodoAnpr periodo;
        periodo.codiceCatastale = valori[catastale].trimmed();
        if (periodo.codiceCatastale == u"ND")
            continue;
        periodo.dal = QDate::fromString(valori[dal].trimmed(), Qt::ISODate);
        periodo.al = QDate::fromString(valori[al].trimmed(), Qt::ISODate);
        if (!periodo.dal.isValid() || !periodo.al.isValid() || periodo.al < periodo.dal)
            return Errore{QStringLiteral("riga %1: date non valide").arg(lettore.riga())};
        for (const auto& [colonna, nomeColonna] :
             {std::pair{istat, "CODISTAT"}, std::pair{catastale, "CODCATASTALE"},
              std::pair{nome, "DENOMINAZIONE_IT"}, std::pair{sigla, "SIGLAPROVINCIA"}}) {
            if (conControllo(QStringView(valori[colonna]).trimmed()))
                return Errore{
                    QStringLiteral("riga %1: un carattere di controllo (tabulazione, a capo o "
                                   "altro) in %2")
                        .arg(lettore.riga())
                        .arg(QLatin1String(nomeColonna))};
        }
        periodo.codiceIstat = valori[istat].trimmed();
        periodo.nome = valori[nome].trimmed();
        periodo.sigla = valori[sigla].trimmed();
        periodo.inVigore = valori[stato].trimmed() == u"A";
        if (altroNome >= 0 && !conControllo(QStringView(valori[altroNome]).trimmed()))
            periodo.altroNome = valori[altroNome].trimmed();
        if (aggiornato >= 0)
            periodo.aggiornato = QDate::fromString(valori[aggiornato].trimmed(), Qt::ISODate);
        perCodice[periodo.codiceCatastale]
            << PeriodoLetto{periodo.dal, periodo.al, periodo.nome, lettore.riga()};
        periodi << periodo;
    }
    if (QString errore = contraddizioni(perCodice); !errore.isEmpty())
        return Errore{errore};
    return periodi;
}
