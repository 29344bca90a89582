#include "codice/componi.h"

#include "codice/formato.h"
#include "codice/traslitterazione.h"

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

// Le lettere A-Z con cui si scrive un carattere: al più due ("Ö" come "OE"), zero dove mancano.
using LettereDi = LettereAZ;

LettereDi lettereDiUnicode(char32_t carattere)
{
    if (carattere >= u'a' && carattere <= u'z')
        return {char16_t(carattere - u'a' + u'A'), 0};
    if (carattere >= u'A' && carattere <= u'Z')
        return {char16_t(carattere), 0};
    return lettereAZ(carattere);
}

// Le lettere latine di tutti i giorni, accentate e no, si scompongono una volta sola.
constexpr char32_t primoFuoriTabella = 0x300;
using TabellaLettere = std::array<LettereDi, primoFuoriTabella>;

const TabellaLettere& tabellaLettere()
{
    static const TabellaLettere tabella = [] {
        TabellaLettere lettere{};
        for (char32_t c = 0; c < primoFuoriTabella; ++c)
            lettere[c] = lettereDiUnicode(c);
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

    bool piene() const
    {
        return numConsonanti == int(consonanti.size()) && numVocali == int(vocali.size());
    }
    void aggiungi(char16_t lettera)
    {
        if (vocale(lettera)) {
            if (numVocali < int(vocali.size()))
                vocali[numVocali++] = lettera;
        } else if (numConsonanti < int(consonanti.size())) {
            consonanti[numConsonanti++] = lettera;
        }
    }
};

// Apostrofi, spazi, cifre, trattini e lettere non latine non hanno una lettera A-Z e quindi
// cadono da soli. Un accento staccato si unisce prima alla sua lettera: "O" e la dieresi sono "Ö".
Lettere lettere(QStringView scritto)
{
    const TabellaLettere& tabella = tabellaLettere();
    Lettere risultato;
    const auto aggiungi = [&](const LettereDi& base) {
        for (const char16_t lettera : base) {
            if (lettera != 0)
                risultato.aggiungi(lettera);
        }
        return !risultato.piene();
    };
    // Quasi sempre solo caratteri della tabella, che non sono accenti staccati né metà di una
    // coppia surrogata: basta la tabella.
    if (std::all_of(scritto.begin(), scritto.end(),
                    [](QChar c) { return c.unicode() < primoFuoriTabella; })) {
        for (const QChar c : scritto) {
            if (!aggiungi(tabella[c.unicode()]))
                break;
        }
        return risultato;
    }
    QString riserva;
    perOgniCarattere(conAccentiUniti(scritto, riserva), [&](char32_t carattere, QStringView) {
        return aggiungi(carattere < primoFuoriTabella ? tabella[carattere]
                                                      : lettereDiUnicode(carattere));
    });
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

QString lettereCognome(QStringView cognome)
{
    std::array<char16_t, 3> parte;
    parteCognome(lettere(cognome), parte.data());
    return QString(reinterpret_cast<const QChar*>(parte.data()), qsizetype(parte.size()));
}

QString lettereNome(QStringView nome)
{
    std::array<char16_t, 3> parte;
    parteNome(lettere(nome), parte.data());
    return QString(reinterpret_cast<const QChar*>(parte.data()), qsizetype(parte.size()));
}

QString componiCodice(QStringView cognome, QStringView nome, QStringView sesso, int giorno,
                      int mese, QStringView anno, QStringView codiceLuogo)
{
    QString codice;
    componiCodiceIn(codice, cognome, nome, sesso, giorno, mese, anno, codiceLuogo);
    return codice;
}

void componiCodiceIn(QString& codice, QStringView cognome, QStringView nome, QStringView sesso,
                     int giorno, int mese, QStringView anno, QStringView codiceLuogo)
{
    const QStringView annoScritto = senzaSpazi(anno);
    const bool conMese = mese >= 1 && mese <= 12;
    const QStringView sessoScritto = senzaSpazi(sesso);
    const bool donna =
        sessoScritto.size() == 1 && (sessoScritto.front() == u'F' || sessoScritto.front() == u'f');
    const int numeroGiorno = donna ? giorno + formatoCodice::giornoDonna : giorno;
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
    codice.resize(lunghezza);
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
