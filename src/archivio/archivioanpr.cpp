#include "archivio/archivioanpr.h"

#include "archivio/csv.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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
    // Il valore della colonna c, senza gli spazi ai lati: solo quelli che servono diventano testo.
    QString valore(qsizetype c) const
    {
        return fineFile ? QString() : testoCampo(record[c], formato.codifica).trimmed();
    }
    // Il giorno della colonna c, come QDate::fromString con Qt::ISODate lo legge dal valore: la
    // forma AAAA-MM-GG del file si legge dai byte, senza farne un testo.
    QDate giorno(qsizetype c) const
    {
        const QByteArrayView byte = fineFile ? QByteArrayView() : record[c];
        const auto cifre = [&](qsizetype da, qsizetype quante) {
            int numero = 0;
            for (const char b : byte.sliced(da, quante)) {
                if (b < '0' || b > '9')
                    return -1;
                numero = numero * 10 + (b - '0');
            }
            return numero;
        };
        if (byte.size() == 10 && byte[4] == '-' && byte[7] == '-') {
            const int anno = cifre(0, 4);
            const int mese = cifre(5, 2);
            const int giorno = cifre(8, 2);
            if (anno > 0 && mese >= 0 && giorno >= 0)
                return QDate(anno, mese, giorno);
        }
        return QDate::fromString(valore(c), Qt::ISODate);
    }
    // Se il valore della colonna c, senza gli spazi ai lati, è il testo ASCII atteso: senza spazi
    // possibili ai lati si confrontano i byte.
    bool vale(qsizetype c, QByteArrayView atteso) const
    {
        const QByteArrayView byte = fineFile ? QByteArrayView() : record[c];
        const auto stampabile = [](char b) { return b > ' ' && b < '\x7F'; };
        if (!byte.isEmpty() && stampabile(byte.front()) && stampabile(byte.back()))
            return byte == atteso;
        return valore(c) == QLatin1StringView(atteso);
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
    // I caratteri di controllo di Unicode sono proprio questi: da U+0000 a U+001F e da U+007F a
    // U+009F.
    return std::any_of(valore.begin(), valore.end(), [](QChar carattere) {
        const char16_t c = carattere.unicode();
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    });
}

// Un periodo letto, con la sua riga, per confrontarlo con gli altri dello stesso codice.
struct PeriodoLetto
{
    qsizetype indice; // fra i periodi
    int riga;
    int codice; // lo stesso numero per ogni periodo dello stesso codice
};

// Due periodi dello stesso codice che si sovrappongono sono un file contraddittorio: il codice
// risulterebbe cessato o rinominato quando non lo è. Un periodo ripetuto con un altro nome si
// accetta solo se non è l'ultimo del codice, il cui nome va nell'archivio: nella copia del 2023
// D588 è FILAGO e MARNE dal 1861 al 1928.
QString contraddizioni(const QList<PeriodoAnpr>& periodi, std::vector<PeriodoLetto>& letti)
{
    // Insieme quelli di ogni codice e, in ogni codice, per primo giorno, a parità nell'ordine del
    // file.
    std::stable_sort(letti.begin(), letti.end(), [&](const PeriodoLetto& x, const PeriodoLetto& y) {
        return x.codice != y.codice ? x.codice < y.codice
                                    : periodi[x.indice].dal < periodi[y.indice].dal;
    });
    QList<std::pair<int, QString>> errori;
    for (size_t i = 1; i < letti.size(); ++i) {
        const PeriodoAnpr& a = periodi[letti[i - 1].indice];
        const PeriodoAnpr& b = periodi[letti[i].indice];
        if (letti[i - 1].codice != letti[i].codice || b.dal > a.al)
            continue;
        const int primaRiga = std::min(letti[i - 1].riga, letti[i].riga);
        const int dopo = std::max(letti[i - 1].riga, letti[i].riga);
        const bool stessiGiorni = a.dal == b.dal && a.al == b.al;
        const bool ultimo = i + 1 == letti.size() || letti[i + 1].codice != letti[i].codice;
        if (!stessiGiorni)
            errori.append(
                {primaRiga, QStringLiteral("righe %1 e %2: periodi sovrapposti del codice "
                                           "%3 (%4, dal %5 al %6; %7, dal %8 al %9)")
                                .arg(primaRiga)
                                .arg(dopo)
                                .arg(a.codiceCatastale, a.nome, a.dal.toString(Qt::ISODate),
                                     a.al.toString(Qt::ISODate), b.nome,
                                     b.dal.toString(Qt::ISODate), b.al.toString(Qt::ISODate))});
        else if (ultimo && a.nome != b.nome)
            errori.append({primaRiga, QStringLiteral("righe %1 e %2: il codice %3 ha due nomi "
                                                     "nello stesso periodo, %4 e %5")
                                          .arg(primaRiga)
                                          .arg(dopo)
                                          .arg(a.codiceCatastale, a.nome, b.nome)});
    }
    if (errori.isEmpty())
        return {};
    return std::min_element(errori.begin(), errori.end())->second;
}

} // namespace

ValoreOErrore<QList<PeriodoAnpr>> leggiArchivioAnpr(QByteArrayView byte)
{
    QList<PeriodoAnpr> periodi;
    // Quasi sempre il file è tutto UTF-8 ben fatto, e si legge com'è.
    if (!byte.isValidUtf8()) {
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
        // Gli ultimi byte che cominciano un carattere senza finirlo il decodificatore li tiene
        // per il seguito, e non sono nel testo: non si leggono.
        const qsizetype dentroIlTesto =
            (byte.startsWith("\xEF\xBB\xBF") ? 3 : 0) + testo.toUtf8().size();
        byte = byte.first(dentroIlTesto);
    }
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

    // Un periodo per riga al più: la lista non cresce a pezzi, copiando ogni volta i periodi.
    periodi.reserve(std::count(byte.begin(), byte.end(), '\n') + 1);
    std::vector<PeriodoLetto> letti;
    letti.reserve(size_t(periodi.capacity()));
    QHash<QString, int> numeroDelCodice;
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
        PeriodoAnpr periodo;
        periodo.codiceCatastale = lettore.valore(catastale);
        if (periodo.codiceCatastale == u"ND")
            continue;
        periodo.dal = lettore.giorno(dal);
        periodo.al = lettore.giorno(al);
        if (!periodo.dal.isValid() || !periodo.al.isValid() || periodo.al < periodo.dal)
            return Errore{QStringLiteral("riga %1: date non valide").arg(lettore.riga())};
        periodo.codiceIstat = lettore.valore(istat);
        periodo.nome = lettore.valore(nome);
        periodo.sigla = lettore.valore(sigla);
        for (const auto& [valore, nomeColonna] :
             {std::pair{&periodo.codiceIstat, "CODISTAT"},
              std::pair{&periodo.codiceCatastale, "CODCATASTALE"},
              std::pair{&periodo.nome, "DENOMINAZIONE_IT"},
              std::pair{&periodo.sigla, "SIGLAPROVINCIA"}}) {
            if (conControllo(*valore))
                return Errore{
                    QStringLiteral("riga %1: un carattere di controllo (tabulazione, a capo o "
                                   "altro) in %2")
                        .arg(lettore.riga())
                        .arg(QLatin1String(nomeColonna))};
        }
        periodo.inVigore = lettore.vale(stato, "A");
        if (altroNome >= 0) {
            QString altro = lettore.valore(altroNome);
            if (!conControllo(altro))
                periodo.altroNome = std::move(altro);
        }
        if (aggiornato >= 0)
            periodo.aggiornato = lettore.giorno(aggiornato);
        auto numero = numeroDelCodice.constFind(periodo.codiceCatastale);
        if (numero == numeroDelCodice.cend())
            numero = numeroDelCodice.insert(periodo.codiceCatastale, int(numeroDelCodice.size()));
        letti.push_back({periodi.size(), lettore.riga(), numero.value()});
        periodi << std::move(periodo);
    }
    if (QString errore = contraddizioni(periodi, letti); !errore.isEmpty())
        return Errore{errore};
    return periodi;
}
