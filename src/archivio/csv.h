#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <string>
#include <vector>

class QIODevice;

// Un elenco CSV come lo scrive Excel in Italia: riconosciuto dai suoi primi byte.
struct FormatoCsv
{
    enum class Codifica
    {
        utf8,
        windows1252,
        // Nei primi byte solo ASCII: come Excel lo si legge in Windows-1252, ma un campo che è
        // UTF-8 valido con lettere accentate si legge in UTF-8.
        ascii
    };
    char separatore = ';';
    Codifica codifica = Codifica::ascii;
    bool bom = false;             // UTF-8 con il segno d'ordine dei byte in testa
    QByteArray fineRiga = "\r\n"; // quella della prima riga

    bool operator==(const FormatoCsv&) const = default;
};

// Come si contano i separatori della prima riga.
enum class Virgolette
{
    racchiudono, // quelli tra virgolette non contano, e la riga finisce al primo a capo fuori
    nonContano   // si contano tutti fino al primo a capo, anche nelle righe intere tra virgolette
};

// Il separatore della prima riga di un CSV, ";" o ",": quello che vi compare più volte;
// aParita se compaiono lo stesso numero di volte. Senza a capo la prima riga è tutto il testo.
char separatoreCsv(QByteArrayView testo, Virgolette virgolette, char aParita);

// I primi byte del file, quanti se ne hanno (si guarda al più il primo megabyte): il segno
// d'ordine, la codifica, la fine della prima riga e il separatore, ";" o ",", il più frequente
// nella prima riga fuori dalle virgolette (";" a parità).
FormatoCsv riconosciFormato(QByteArrayView inizio);

// Il testo di un campo letto nella codifica del file. In UTF-8 un campo che non è UTF-8 valido si
// legge in Windows-1252, e nonUtf8 (se c'è) lo dice.
QString testoCampo(QByteArrayView campo, FormatoCsv::Codifica codifica, bool* nonUtf8 = nullptr);
// Lo stesso in un testo che c'è già, riusandone la memoria.
void leggiTestoIn(QByteArrayView campo, FormatoCsv::Codifica codifica, QString& testo,
                  bool* nonUtf8 = nullptr);
// Un testo del programma nella codifica del file da scrivere.
QByteArray byteTesto(QStringView testo, FormatoCsv::Codifica codifica);

// Un record letto: i byte dei suoi campi, senza virgolette, uno dopo l'altro in una sola memoria,
// che serve di nuovo alla lettura dopo. Una riga senza virgolette e senza CR dentro i campi resta
// com'era nel file, separatori compresi, e si riscrive così com'è.
class RecordCsv
{
public:
    qsizetype size() const { return qsizetype(fini.size()); }
    QByteArrayView operator[](qsizetype i) const
    {
        const qsizetype inizio = i == 0 ? 0 : fini[size_t(i - 1)] + (separatore ? 1 : 0);
        return QByteArrayView(byte.data() + inizio, fini[size_t(i)] - inizio);
    }
    qsizetype byteCampi() const { return qsizetype(byte.size()); } // quanta memoria tiene
    // La riga com'era nel file, senza la fine riga, se i campi vi stanno tali e quali fra i
    // separatori; nulla se no.
    QByteArrayView comeNelFile() const
    {
        return separatore ? QByteArrayView(byte.data(), qsizetype(byte.size())) : QByteArrayView();
    }
    char separatoreNelFile() const { return separatore; } // 0 se i campi non sono com'erano
    // Divide nei suoi campi una riga letta senza dividerla; niente se lo è già. Prima di questo
    // una tale riga non ha campi.
    void dividi();

private:
    friend class LettoreCsv;
    std::string byte; // cresce di pochi byte alla volta, che std::string aggiunge in linea
    std::vector<qsizetype> fini; // dove finisce ciascun campo in byte
    char separatore = 0;         // quello fra i campi di byte; 0 se sono uno dopo l'altro
    bool daDividere = false;
};

// Dove aprono le virgolette e che cosa è un CR fuori dalle virgolette.
enum class RegoleCsv
{
    // Come scrive Excel: le virgolette aprono solo all'inizio di un campo, dopo sono un carattere
    // del campo, come un CR che non chiude la riga.
    excel,
    // Una virgoletta fuori dalle virgolette le apre anche a metà di un campo, e i CR fuori dalle
    // virgolette si tolgono: una virgoletta persa lascia aperte le virgolette fino alla fine del
    // file, invece di finire dentro un valore.
    rigide
};

// Legge un record alla volta, campi già senza virgolette, senza tenere in memoria più del record
// che legge. Il segno d'ordine UTF-8 in testa si salta; virgolette doppie raddoppiate dentro un
// campo tra virgolette, a capo dentro le virgolette, fine riga CRLF o LF.
class LettoreCsv
{
public:
    static constexpr qsizetype massimoRecord = 16 * 1024 * 1024; // oltre, il file non si legge

    // Un record più lungo di massimo byte è un errore (forse una virgoletta mai chiusa in un file
    // senza fine); chi ha già tutto il file in memoria può dare la sua lunghezza.
    LettoreCsv(QIODevice& dispositivo, const FormatoCsv& formato,
               RegoleCsv regole = RegoleCsv::excel, qsizetype massimo = massimoRecord);

    // Il prossimo record, riusando la sua memoria; false alla fine del file o per un errore, che
    // errore() spiega. Con dividi falso una riga senza virgolette resta da dividere nei campi
    // (RecordCsv::dividi), anche in un altro thread.
    bool leggi(RecordCsv& record, bool dividi = true);
    // L'ultimo record letto finiva dentro virgolette mai chiuse.
    bool virgoletteAperte() const { return aperte; }
    qint64 byteLetti() const { return consumati; }
    const QString& errore() const { return motivo; }

private:
    bool riempi(); // false alla fine del file o per un errore
    // Una riga intera nel buffer, senza virgolette né CR prima della fine, letta in una volta;
    // false, senza leggere niente, se la riga è un'altra.
    bool rigaSemplice(RecordCsv& record, bool dividi);
    // Una riga intera nel buffer i cui campi sono tra virgolette, senza virgolette raddoppiate,
    // o senza virgolette né CR, letta un campo alla volta con memchr; false, senza leggere
    // niente, se la riga è un'altra.
    bool rigaConVirgolette(RecordCsv& record);

    QIODevice& dispositivo;
    char separatore;
    RegoleCsv regole;
    qsizetype massimo;
    std::array<bool, 256> fermano{}; // i byte che chiudono un tratto fuori dalle virgolette
    QByteArray buffer;
    qsizetype posizione = 0;
    qint64 consumati = 0;
    bool fine = false;
    bool aperte = false;
    QString motivo;
};

// Scrive i record nel separatore e nella fine riga del file letto. Un campo che comincia con una
// tabulazione o un a capo, o, anche dopo degli spazi, con "=", "+", "-" o "@", riceve un
// apostrofo davanti, così un foglio di calcolo non lo prende mai per una formula; un numero con
// il segno ("-5", "+39") non è una formula e resta com'è. Un campo con separatore, virgolette o a
// capo va tra virgolette. I byte si accumulano in un blocco che va al dispositivo quando è pieno.
class ScrittoreCsv
{
public:
    ScrittoreCsv(QIODevice& dispositivo, const FormatoCsv& formato);

    void campo(QByteArrayView byte); // il prossimo campo del record, già nella codifica giusta
    void campo(QStringView testo, FormatoCsv::Codifica codifica);
    void campi(const RecordCsv& record); // tutti i campi del record, uno dopo l'altro
    void fineRecord();
    // Manda al dispositivo quello che resta; false se una scrittura non è riuscita.
    bool chiudi();
    bool riuscito() const { return ok; }

private:
    void svuota();
    void riserva(qsizetype quanti); // posto per quanti byte dopo i primi usati di uscita
    // Il byte chiede le virgolette intorno al campo: separatore, virgolette o a capo.
    bool speciale(char c) const { return speciali[quint8(c)]; }

    QIODevice& dispositivo;
    FormatoCsv formato;
    QByteArray uscita; // un blocco, di cui i primi usati byte sono da scrivere
    qsizetype usati = 0;
    bool primoCampo = true;
    bool ok = true;
    std::array<bool, 256> speciali{};
};
