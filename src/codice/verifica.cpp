#include "codice/verifica.h"

#include "codice/componi.h"
#include "codice/formato.h"

#include <QList>
#include <QVarLengthArray>

#include <array>

namespace {

using formatoCodice::giornoDonna;
using formatoCodice::Parte;
using formatoCodice::posto;
using formatoCodice::Posto;

bool letteraAZ(char32_t c)
{
    return c >= U'A' && c <= U'Z';
}

// La cifra che il carattere rappresenta, anche come lettera di omocodia; -1 se nessuna.
int valoreCifra(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (!letteraAZ(c))
        return -1; // prima del confronto: QChar(c) taglierebbe i caratteri oltre 0xFFFF
    return int(lettereOmocodia.indexOf(QChar(char16_t(c))));
}

// I caratteri del testo come la verifica li legge, in fondo a caratteri. Come toUcs4(): due
// surrogati in coppia sono un carattere solo, uno spaiato vale U+FFFD.
template <typename Contenitore> void leggiCaratteri(QStringView testo, Contenitore& caratteri)
{
    // Spazi e trattini fra i caratteri sono quelli di chi scrive il codice a gruppi, come
    // RSS MRA 85T10. Solo le minuscole A-Z: toUpper() di Qt muterebbe "ß" in "SS" e cambierebbe
    // la lunghezza.
    testo = testo.trimmed();
    for (qsizetype i = 0; i < testo.size(); ++i) {
        char32_t c = testo[i].unicode();
        if (QChar::isSurrogate(c)) {
            const bool coppia =
                QChar::isHighSurrogate(c) && i + 1 < testo.size() && testo[i + 1].isLowSurrogate();
            c = coppia ? QChar::surrogateToUcs4(char16_t(c), testo[++i].unicode())
                       : char32_t(QChar::ReplacementCharacter);
        }
        if (c == U' ' || c == U'-')
            continue;
        if (c >= U'a' && c <= U'z')
            c -= U'a' - U'A';
        caratteri.push_back(c);
    }
}

// Quelli di un codice stanno qui senza chiedere memoria.
using Caratteri = QVarLengthArray<char32_t, 32>;

Verifica rifiuto(QString motivo)
{
    Verifica esito;
    esito.motivo = std::move(motivo);
    return esito;
}

constexpr qsizetype cifreNumerico = 11;

// La cifra di controllo della partita IVA sulle prime dieci cifre: quelle in posizione dispari si
// sommano, quelle in posizione pari si raddoppiano togliendo 9 a un doppio oltre 9, e la cifra
// di controllo porta il totale a un multiplo di 10.
char32_t cifraControllo(const Caratteri& cifre)
{
    int somma = 0;
    for (int i = 0; i < cifreNumerico - 1; ++i) {
        const int cifra = int(cifre[i] - U'0');
        const int doppio = 2 * cifra;
        somma += i % 2 == 0 ? cifra : (doppio > 9 ? doppio - 9 : doppio);
    }
    return U'0' + char32_t((10 - somma % 10) % 10);
}

Verifica verificaNumerico(const Caratteri& caratteri)
{
    for (int i = 1; i < cifreNumerico; ++i) {
        if (caratteri[i] < U'0' || caratteri[i] > U'9')
            return rifiuto(QStringLiteral("Il carattere %1 deve essere una cifra: un codice di 11 "
                                          "caratteri è fatto di sole cifre.")
                               .arg(i + 1));
    }
    Verifica esito;
    esito.controlloAtteso = QChar(char16_t(cifraControllo(caratteri)));
    if (caratteri[cifreNumerico - 1] != esito.controlloAtteso.unicode()) {
        esito.motivo = QStringLiteral("Codice numerico di 11 cifre: il carattere di controllo "
                                      "dovrebbe essere %1, non %2.")
                           .arg(esito.controlloAtteso)
                           .arg(QChar(char16_t(caratteri[cifreNumerico - 1])));
        return esito;
    }
    esito.valido = true;
    esito.numerico = true;
    return esito;
}

// Che cosa porta il carattere in quella posizione, contata da 0, fra i primi quindici.
enum class Atteso
{
    lettera,
    cifra, // anche come lettera di omocodia
    mese
};

constexpr Atteso attesoIn(qsizetype i)
{
    switch (formatoCodice::parteDi(i)) {
    case Parte::anno:
    case Parte::giorno:
        return Atteso::cifra;
    case Parte::luogo: // le tre cifre dopo la lettera
        return i > posto(Parte::luogo).inizio ? Atteso::cifra : Atteso::lettera;
    case Parte::mese:
        return Atteso::mese;
    default:
        return Atteso::lettera;
    }
}

constexpr qsizetype primiQuindici = formatoCodice::lunghezza - 1;

// attesoIn per ogni posizione, fatto una volta per tutte.
constexpr std::array<Atteso, primiQuindici> attesi = [] {
    std::array<Atteso, primiQuindici> perPosizione{};
    for (qsizetype i = 0; i < primiQuindici; ++i)
        perPosizione[size_t(i)] = attesoIn(i);
    return perPosizione;
}();

// Il mese, da 0, che ogni lettera dalla A alla Z dice; -1 se nessuno.
constexpr std::array<qint8, 26> mesiPerLettera = [] {
    std::array<qint8, 26> mesi{};
    mesi.fill(-1);
    for (qsizetype i = 0; i < lettereMese.size(); ++i)
        mesi[size_t(lettereMese[i].unicode() - u'A')] = qint8(i);
    return mesi;
}();

// Il numero di due cifre da 0 a 9.
int dueCifre(QStringView cifre)
{
    return (cifre[0].unicode() - u'0') * 10 + (cifre[1].unicode() - u'0');
}

// Le cento coppie di cifre, da "00" a "99", una dopo l'altra: l'anno di un codice ne indica una
// senza chiedere memoria.
constexpr std::array<QChar, 200> coppieDiCifre = [] {
    std::array<QChar, 200> coppie{};
    for (size_t n = 0; n < 100; ++n) {
        coppie[2 * n] = QChar(char16_t(u'0' + n / 10));
        coppie[2 * n + 1] = QChar(char16_t(u'0' + n % 10));
    }
    return coppie;
}();

// intero, se c'è, è il testo stesso: codiceBase lo condivide quando è già il codice base.
Verifica leggiCodice(QStringView testo, const QString* intero)
{
    // Si conta per caratteri, non per unità UTF-16: un'emoji è un carattere solo.
    Caratteri caratteri;
    leggiCaratteri(testo, caratteri);
    // Un codice fiscale comincia con una lettera: undici caratteri così sono un codice fiscale
    // scritto a metà, e vale il messaggio della lunghezza.
    if (caratteri.size() == cifreNumerico && caratteri[0] >= U'0' && caratteri[0] <= U'9')
        return verificaNumerico(caratteri);
    if (caratteri.size() != formatoCodice::lunghezza)
        return rifiuto(
            QStringLiteral("Il codice deve avere 16 caratteri: ne ha %1.").arg(caratteri.size()));

    // Si accetta qualunque combinazione di posizioni sostituite, non solo quelle da destra a
    // sinistra come le assegna l'ufficio: il controllo si calcola comunque sul codice scritto,
    // e rifiutare un ordine insolito non renderebbe più sicura la verifica.
    // I primi quindici caratteri come sono scritti, e con le cifre al posto delle lettere di
    // omocodia; in fondo a base il suo controllo.
    std::array<char16_t, primiQuindici> scritto;
    std::array<char16_t, formatoCodice::lunghezza> base;
    bool omocodice = false;
    qsizetype mese = -1; // da 0
    const qsizetype controllo = posto(Parte::controllo).inizio;
    static_assert(controllo == primiQuindici);
    const Posto& giornoESesso = posto(Parte::giorno);
    for (qsizetype i = 0; i < controllo; ++i) {
        const int posizione = int(i) + 1;
        const char32_t c = caratteri[i];
        const Atteso atteso = attesi[size_t(i)];
        if (atteso == Atteso::cifra) {
            const int cifra = valoreCifra(c);
            if (cifra < 0)
                return rifiuto(
                    QStringLiteral("Il carattere %1 deve essere una cifra.").arg(posizione));
            omocodice = omocodice || !(c >= U'0' && c <= U'9');
            base[i] = char16_t(u'0' + cifra);
        } else if (atteso == Atteso::mese) {
            mese = letteraAZ(c) ? mesiPerLettera[c - U'A'] : -1;
            if (mese < 0)
                return rifiuto(QStringLiteral("Il carattere 9 deve essere una lettera del mese."));
            base[i] = char16_t(c);
        } else {
            if (!letteraAZ(c))
                return rifiuto(
                    QStringLiteral("Il carattere %1 deve essere una lettera.").arg(posizione));
            base[i] = char16_t(c);
        }
        scritto[i] = char16_t(c); // qui c è sempre una cifra o una lettera A-Z

        if (i == giornoESesso.inizio + giornoESesso.lunghezza - 1) {
            const QStringView scritto = formatoCodice::parte(QStringView(base), Parte::giorno);
            const int giorno = dueCifre(scritto);
            if (!((giorno >= 1 && giorno <= 31) ||
                  (giorno >= giornoDonna + 1 && giorno <= giornoDonna + 31)))
                return rifiuto(
                    QStringLiteral("Il giorno di nascita (%1) non è valido.").arg(scritto));
        }
    }

    Verifica esito;
    esito.controlloAtteso = carattereControllo(QStringView(scritto));
    if (caratteri[controllo] != esito.controlloAtteso.unicode()) {
        esito.motivo = QStringLiteral("Il carattere di controllo dovrebbe essere %1, non %2.")
                           .arg(QString(esito.controlloAtteso),
                                QStringView(QChar::fromUcs4(caratteri[controllo])).toString());
        return esito;
    }

    esito.valido = true;
    esito.omocodice = omocodice;
    // Senza omocodia base e scritto sono uguali, e il controllo è quello già fatto.
    base[controllo] = omocodice ? carattereControllo(QStringView(base).first(controllo)).unicode()
                                : esito.controlloAtteso.unicode();
    const QStringView letto(base);
    esito.codiceBase = intero && *intero == letto ? *intero : letto.toString();
    const int giorno = dueCifre(formatoCodice::parte(letto, Parte::giorno));
    esito.sesso = giorno > giornoDonna ? u'F' : u'M';
    esito.giorno = giorno > giornoDonna ? giorno - giornoDonna : giorno;
    esito.mese = int(mese) + 1;
    const int anno = dueCifre(formatoCodice::parte(letto, Parte::anno));
    esito.anno = QString::fromRawData(coppieDiCifre.data() + 2 * anno, 2);
    esito.codiceCatastale = formatoCodice::parte(letto, Parte::luogo).toString();
    return esito;
}

} // namespace

bool posizioneNumerica(int posizione)
{
    const qsizetype i = posizione - 1;
    return i >= 0 && i < primiQuindici && attesi[size_t(i)] == Atteso::cifra;
}

QList<uint> caratteriDelCodice(QStringView testo)
{
    QList<uint> caratteri;
    leggiCaratteri(testo, caratteri);
    return caratteri;
}

Verifica verificaCodice(QStringView testo)
{
    return leggiCodice(testo, nullptr);
}

Verifica verificaCodice(const QString& testo)
{
    return leggiCodice(testo, &testo);
}
