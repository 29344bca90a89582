#include "componi.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Valori delle posizioni dispari secondo il D.M. 23 dicembre 1976: prima le cifre da 0 a 9, poi
// le lettere dalla A alla Z.
// clang-format off
constexpr int valoriDispari[36] = {
//  0  1  2  3  4   5   6   7   8   9
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,
//  A  B  C  D  E   F   G   H   I   J  K  L   M   N   O  P  Q  R   S   T   U   V   W   X   Y   Z
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23,
};
// clang-format on

bool letteraAZ(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// La lettera A-Z su cui si regge il carattere (la "È" si regge sulla "E"), o 0 se non ce n'è
// una. La scomposizione di Unicode separa la lettera dai segni che la decorano.
char16_t letteraDiBaseUnicode(char32_t carattere)
{
    const QString scomposto =
        QString::fromUcs4(&carattere, 1).normalized(QString::NormalizationForm_D);
    if (scomposto.isEmpty())
        return 0;
    const QChar base = scomposto.front().toUpper();
    return letteraAZ(base) ? base.unicode() : 0;
}

// Le lettere latine di tutti i giorni, accentate e no, si scompongono una volta sola.
constexpr char32_t primoFuoriTabella = 0x300;
using TabellaLettere = std::array<char16_t, primoFuoriTabella>;

const TabellaLettere& tabellaLettere()
{
    static const TabellaLettere tabella = [] {
        TabellaLettere lettere{};
        for (char32_t c = 0; c < primoFuoriTabella; ++c)
            lettere[c] = letteraDiBaseUnicode(c);
        return lettere;
    }();
    return tabella;
}

bool vocale(char16_t lettera)
{
    constexpr quint32 bitVocali = 1u << (u'A' - u'A') | 1u << (u'E' - u'A') | 1u << (u'I' - u'A') |
                                  1u << (u'O' - u'A') | 1u << (u'U' - u'A');
    return (bitVocali >> (lettera - u'A')) & 1u;
}

// Le prime consonanti e vocali di un testo, quante ne servono al codice.
struct Lettere
{
    std::array<char16_t, 4> consonanti{}; // quattro: dicono se il nome salta la seconda
    std::array<char16_t, 3> vocali{};
    int numConsonanti = 0;
    int numVocali = 0;
};

// Apostrofi, spazi, cifre, trattini e lettere non latine non hanno una lettera di base A-Z e
// quindi cadono da soli.
Lettere lettere(QStringView testo)
{
    const TabellaLettere& tabella = tabellaLettere();
    Lettere risultato;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        char32_t carattere = testo[i].unicode();
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            carattere = QChar::surrogateToUcs4(testo[i], testo[i + 1]);
            ++i;
        } else if (testo[i].isSurrogate()) {
            continue; // metà di una coppia rimasta sola: non è un carattere
        }
        const char16_t base =
            carattere < primoFuoriTabella ? tabella[carattere] : letteraDiBaseUnicode(carattere);
        if (base == 0)
            continue;
        if (vocale(base)) {
            if (risultato.numVocali < int(risultato.vocali.size()))
                risultato.vocali[risultato.numVocali++] = base;
        } else if (risultato.numConsonanti < int(risultato.consonanti.size())) {
            risultato.consonanti[risultato.numConsonanti++] = base;
        }
        if (risultato.numConsonanti == int(risultato.consonanti.size()) &&
            risultato.numVocali == int(risultato.vocali.size()))
            break;
    }
    return risultato;
}

// Prima le consonanti, poi le vocali, poi le X se non bastano.
char16_t* parteCognome(const Lettere& l, char16_t* scrivi)
{
    const int consonanti = qMin(l.numConsonanti, 3);
    const int vocali = qMin(l.numVocali, 3 - consonanti);
    scrivi = std::copy_n(l.consonanti.begin(), consonanti, scrivi);
    scrivi = std::copy_n(l.vocali.begin(), vocali, scrivi);
    return std::fill_n(scrivi, 3 - consonanti - vocali, u'X');
}

// Con quattro o più consonanti il nome salta la seconda.
char16_t* parteNome(const Lettere& l, char16_t* scrivi)
{
    if (l.numConsonanti < 4)
        return parteCognome(l, scrivi);
    *scrivi++ = l.consonanti[0];
    *scrivi++ = l.consonanti[2];
    *scrivi++ = l.consonanti[3];
    return scrivi;
}

// Il testo senza gli spazi ai lati, e soltanto gli spazi.
QStringView senzaSpazi(QStringView testo)
{
    const auto spazio = [](QChar c) { return c == u' '; };
    const auto inizio = std::find_if_not(testo.begin(), testo.end(), spazio);
    const auto fine =
        std::find_if_not(testo.rbegin(), std::make_reverse_iterator(inizio), spazio).base();
    return QStringView(inizio, fine);
}

bool soloAscii(QStringView testo)
{
    return std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString componiCodice(QStringView cognome, QStringView nome, QStringView sesso, int giorno,
                      int mese, QStringView anno, QStringView codiceLuogo)
{
    const QStringView annoScritto = senzaSpazi(anno);
    const bool conMese = mese >= 1 && mese <= 12;
    const QStringView sessoScritto = senzaSpazi(sesso);
    const bool donna =
        sessoScritto.size() == 1 && (sessoScritto.front() == u'F' || sessoScritto.front() == u'f');
    const int numeroGiorno = donna ? giorno + 40 : giorno;
    // Il giorno ha almeno due cifre; un numero negativo ha già il suo segno davanti.
    std::array<char, 16> cifreGiorno{};
    const auto fineGiorno = std::to_chars(cifreGiorno.begin(), cifreGiorno.end(), numeroGiorno).ptr;
    const bool unaCifra = numeroGiorno >= 0 && numeroGiorno <= 9;
    // Il codice del luogo in maiuscolo: per una lettera fuori dall'ASCII vale la regola di
    // Unicode, che può anche cambiare il numero dei caratteri.
    QStringView luogo = senzaSpazi(codiceLuogo);
    QString luogoMaiuscolo;
    if (!soloAscii(luogo)) {
        luogoMaiuscolo = luogo.toString().toUpper();
        luogo = luogoMaiuscolo;
    }

    const qsizetype lunghezza = 6 + annoScritto.size() + (conMese ? 1 : 0) + (unaCifra ? 1 : 0) +
                                (fineGiorno - cifreGiorno.begin()) + luogo.size() + 1;
    QString codice(lunghezza, Qt::Uninitialized);
    char16_t* const inizio = reinterpret_cast<char16_t*>(codice.data());
    char16_t* scrivi = parteNome(lettere(nome), parteCognome(lettere(cognome), inizio));
    scrivi = std::copy(annoScritto.utf16(), annoScritto.utf16() + annoScritto.size(), scrivi);
    if (conMese)
        *scrivi++ = lettereMese[mese - 1].unicode();
    if (unaCifra)
        *scrivi++ = u'0';
    scrivi = std::copy(cifreGiorno.begin(), fineGiorno, scrivi);
    for (const QChar c : luogo)
        *scrivi++ = (c >= u'a' && c <= u'z') ? char16_t(c.unicode() - u'a' + u'A') : c.unicode();
    *scrivi = carattereControllo(QStringView(inizio, scrivi)).unicode();
    return codice;
}

QChar carattereControllo(QStringView corpo)
{
    int somma = 0;
    const qsizetype fine = qMin<qsizetype>(corpo.size(), 15);
    for (qsizetype i = 0; i < fine; ++i) {
        const QChar c = corpo[i];
        int indice = -1;
        if (cifra(c))
            indice = c.unicode() - u'0';
        else if (letteraAZ(c))
            indice = 10 + (c.unicode() - u'A');
        if (indice < 0)
            continue; // qualunque altro carattere vale zero
        // La posizione 1 è dispari: l'indice 0 cade su una posizione dispari.
        if (i % 2 == 0)
            somma += valoriDispari[indice];
        else
            somma += indice < 10 ? indice : indice - 10;
    }
    return QChar(u'A' + somma % 26);
}
