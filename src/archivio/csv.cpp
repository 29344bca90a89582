#include "archivio/csv.h"

#include "archivio/codifica.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype bloccoLettura = 256 * 1024;
constexpr qsizetype bloccoScrittura = 256 * 1024;
constexpr qsizetype massimoEsame = 1024 * 1024;
constexpr char bomUtf8[] = "\xEF\xBB\xBF";

bool utf8Valido(QByteArrayView byte)
{
    QStringDecoder decodificatore(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = decodificatore.decode(byte);
    return !decodificatore.hasError();
}

bool soloAscii(QByteArrayView byte)
{
    return std::all_of(byte.begin(), byte.end(), [](char b) { return quint8(b) < 0x80; });
}

// Quanti caratteri fuori dall'ASCII sono sequenze UTF-8 ben fatte, e quanti byte fuori
// dall'ASCII non lo sono. Una sequenza spezzata alla fine del campione non conta.
std::pair<qsizetype, qsizetype> sequenzeUtf8(QByteArrayView byte)
{
    qsizetype buone = 0;
    qsizetype cattive = 0;
    for (qsizetype i = 0; i < byte.size();) {
        const quint8 b = quint8(byte[i]);
        int seguito = -1; // i byte che devono seguire
        if (b < 0x80)
            seguito = 0;
        else if (b >= 0xC2 && b < 0xE0)
            seguito = 1;
        else if (b >= 0xE0 && b < 0xF0)
            seguito = 2;
        else if (b >= 0xF0 && b < 0xF5)
            seguito = 3;
        if (seguito == 0) {
            ++i;
            continue;
        }
        if (seguito > 0 && i + seguito >= byte.size())
            break;
        if (seguito > 0 && utf8Valido(byte.sliced(i, seguito + 1))) {
            ++buone;
            i += seguito + 1;
        } else {
            ++cattive;
            ++i;
        }
    }
    return {buone, cattive};
}

bool vuotoDavanti(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Un numero con il segno davanti e nient'altro: "-5", "+39", "-3,5", "+1.25".
bool numeroConSegno(QByteArrayView testo)
{
    qsizetype i = 1;
    const auto cifre = [&] {
        const qsizetype da = i;
        while (i < testo.size() && testo[i] >= '0' && testo[i] <= '9')
            ++i;
        return i > da;
    };
    if (!cifre())
        return false;
    if (i < testo.size() && (testo[i] == '.' || testo[i] == ',')) {
        ++i;
        if (!cifre())
            return false;
    }
    return i == testo.size();
}

// Il primo byte che fa guardare il campo da vicino: uno di una formula o uno da saltare davanti.
bool inizioDaGuardare(char primo)
{
    return primo == '=' || primo == '+' || primo == '-' || primo == '@' || vuotoDavanti(primo);
}

// Un campo che un foglio di calcolo prenderebbe per una formula: comincia con una tabulazione o
// un a capo, o, dopo spazi, tabulazioni e a capo (che il foglio toglie leggendo), con "=", "@",
// "+" o "-", tranne un numero con il segno ("-5", "+39"), che resta com'è.
bool daProteggere(QByteArrayView campo)
{
    if (campo.isEmpty() || !inizioDaGuardare(campo.front()))
        return false;
    if (campo.front() != ' ' && vuotoDavanti(campo.front()))
        return true;
    qsizetype inizio = 0;
    while (inizio < campo.size() && vuotoDavanti(campo[inizio]))
        ++inizio;
    if (inizio == campo.size())
        return false;
    const char primo = campo[inizio];
    if (primo == '=' || primo == '@')
        return true;
    if (primo != '+' && primo != '-')
        return false;
    QByteArrayView resto = campo.sliced(inizio);
    while (resto.back() == ' ')
        resto.chop(1);
    return !numeroConSegno(resto);
}

// Se dopo il carattere c si è tra virgolette: quando racchiudono, ogni virgoletta apre o chiude;
// quando non contano, non si è mai tra virgolette.
bool dentroLeVirgolette(bool tra, char c, Virgolette virgolette)
{
    return virgolette == Virgolette::racchiudono && c == '"' ? !tra : tra;
}

// Il primo a capo del testo (fuori dalle virgolette, se racchiudono), -1 se non ce n'è.
qsizetype finePrimaRiga(QByteArrayView testo, Virgolette virgolette)
{
    bool tra = false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        tra = dentroLeVirgolette(tra, testo[i], virgolette);
        if (!tra && testo[i] == '\n')
            return i;
    }
    return -1;
}

} // namespace

char separatoreCsv(QByteArrayView testo, Virgolette virgolette, char aParita)
{
    const qsizetype aCapo = finePrimaRiga(testo, virgolette);
    const QByteArrayView riga = aCapo < 0 ? testo : testo.first(aCapo);
    int puntiEVirgola = 0;
    int virgole = 0;
    bool tra = false;
    for (const char c : riga) {
        tra = dentroLeVirgolette(tra, c, virgolette);
        if (!tra && c == ';')
            ++puntiEVirgola;
        else if (!tra && c == ',')
            ++virgole;
    }
    if (virgole == puntiEVirgola)
        return aParita;
    return virgole > puntiEVirgola ? ',' : ';';
}

FormatoCsv riconosciFormato(QByteArrayView inizio)
{
    FormatoCsv formato;
    QByteArrayView resto = inizio.first(std::min(inizio.size(), massimoEsame));
    if (resto.startsWith(bomUtf8)) {
        formato.bom = true;
        formato.codifica = FormatoCsv::Codifica::utf8;
        resto = resto.sliced(3);
    } else if (soloAscii(resto)) {
        formato.codifica = FormatoCsv::Codifica::ascii;
    } else {
        // Un file che è quasi tutto UTF-8 resta UTF-8: i campi che non lo sono si leggono uno
        // per uno in Windows-1252.
        const auto [buone, cattive] = sequenzeUtf8(resto);
        formato.codifica = buone > 0 && buone >= cattive ? FormatoCsv::Codifica::utf8
                                                         : FormatoCsv::Codifica::windows1252;
    }

    if (const qsizetype aCapo = finePrimaRiga(resto, Virgolette::racchiudono); aCapo >= 0)
        formato.fineRiga = aCapo > 0 && resto[aCapo - 1] == '\r' ? "\r\n" : "\n";
    formato.separatore = separatoreCsv(resto, Virgolette::racchiudono, ';');
    return formato;
}

void leggiTestoIn(QByteArrayView campo, FormatoCsv::Codifica codifica, QString& testo,
                  bool* nonUtf8)
{
    if (campo.isEmpty()) {
        testo.truncate(0); // un testo già vuoto resta com'è, senza memoria
        return;
    }
    // Quasi sempre ASCII: i byte sono i caratteri, nella memoria che il testo ha già.
    if (testo.size() != campo.size())
        testo.resize(campo.size());
    QChar* caratteri = testo.data();
    qsizetype ascii = 0;
    while (ascii < campo.size() && quint8(campo[ascii]) < 0x80) {
        caratteri[ascii] = QLatin1Char(campo[ascii]);
        ++ascii;
    }
    if (ascii == campo.size())
        return;
    if (codifica != FormatoCsv::Codifica::windows1252) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar* const fine = utf8.appendToBuffer(caratteri, campo);
        if (!utf8.hasError()) {
            testo.resize(fine - caratteri);
            return;
        }
        if (nonUtf8 && codifica == FormatoCsv::Codifica::utf8)
            *nonUtf8 = true;
    }
    for (qsizetype i = 0; i < campo.size(); ++i)
        caratteri[i] = QChar(codifica::daWindows1252(campo[i]));
}

QString testoCampo(QByteArrayView campo, FormatoCsv::Codifica codifica, bool* nonUtf8)
{
    // La memoria si prende una volta, della misura del campo: ridimensionare un testo nullo
    // costa molto di più.
    QString testo = campo.isEmpty() ? QString() : QString(campo.size(), Qt::Uninitialized);
    leggiTestoIn(campo, codifica, testo, nonUtf8);
    return testo;
}

QByteArray byteTesto(QStringView testo, FormatoCsv::Codifica codifica)
{
    return codifica == FormatoCsv::Codifica::utf8 ? testo.toUtf8() : codifica::aWindows1252(testo);
}

LettoreCsv::LettoreCsv(QIODevice& dispositivo, const FormatoCsv& formato, RegoleCsv regole,
                       qsizetype massimo)
    : dispositivo(dispositivo), separatore(formato.separatore), regole(regole), massimo(massimo)
{
    for (const char c : {separatore, '\n'})
        fermano[quint8(c)] = true;
    if (regole == RegoleCsv::rigide) {
        fermano['"'] = true;
        fermano['\r'] = true;
    }
    char bom[3];
    if (dispositivo.peek(bom, 3) == 3 && QByteArrayView(bom, 3) == bomUtf8) {
        dispositivo.skip(3);
        consumati = 3;
    }
}

bool LettoreCsv::riempi()
{
    if (fine)
        return false;
    buffer.remove(0, posizione);
    posizione = 0;
    const qsizetype prima = buffer.size();
    buffer.resize(prima + bloccoLettura);
    const qint64 letti = dispositivo.read(buffer.data() + prima, bloccoLettura);
    buffer.resize(prima + std::max<qint64>(letti, 0));
    if (letti < 0) {
        motivo = dispositivo.errorString();
        fine = true;
        return false;
    }
    if (letti == 0) {
        fine = true;
        return false;
    }
    return true;
}

void RecordCsv::dividi()
{
    if (!daDividere)
        return;
    daDividere = false;
    const char* const dati = byte.data();
    const char* const fine = dati + byte.size();
    for (const char* campo = dati;;) {
        const auto* const dopo =
            static_cast<const char*>(std::memchr(campo, separatore, size_t(fine - campo)));
        fini.push_back((dopo ? dopo : fine) - dati);
        if (!dopo)
            break;
        campo = dopo + 1;
    }
}

bool LettoreCsv::rigaSemplice(RecordCsv& record, bool dividi)
{
    const char* const dati = buffer.constData() + posizione;
    const qsizetype resto = buffer.size() - posizione;
    const auto cerca = [](const char* inizio, qsizetype quanti, char c) {
        return static_cast<const char*>(std::memchr(inizio, c, size_t(quanti)));
    };
    const char* const aCapo = cerca(dati, std::min(resto, massimo), '\n');
    if (!aCapo)
        return false;
    const qsizetype riga = aCapo - dati;
    const qsizetype fine = riga > 0 && dati[riga - 1] == '\r' ? riga - 1 : riga;
    if (cerca(dati, riga, '"') || cerca(dati, fine, '\r'))
        return false;
    record.byte.assign(dati, size_t(fine));
    record.separatore = separatore;
    record.daDividere = true;
    if (dividi)
        record.dividi();
    posizione += riga + 1;
    consumati += riga + 1;
    return true;
}

bool LettoreCsv::rigaConVirgolette(RecordCsv& record)
{
    const char* const dati = buffer.constData() + posizione;
    const qsizetype resto = std::min(buffer.size() - posizione, massimo);
    // Un campo dopo l'altro, tra virgolette (quella che apre, quella che chiude) o senza (fino
    // al separatore, senza virgolette né CR), poi il separatore o la fine riga. Qualunque altra
    // cosa (una virgoletta raddoppiata, byte dopo quella che chiude, un CR dentro un campo senza
    // virgolette, la riga che continua oltre il buffer) va alla lettura byte per byte.
    for (qsizetype i = 0; i < resto;) {
        qsizetype inizio = i;
        qsizetype fineCampo = i;
        if (dati[i] == '"') {
            const auto* const chiusa =
                static_cast<const char*>(std::memchr(dati + i + 1, '"', size_t(resto - i - 1)));
            if (!chiusa)
                break;
            inizio = i + 1;
            fineCampo = chiusa - dati;
            i = fineCampo + 1;
        } else {
            while (i < resto && dati[i] != separatore && dati[i] != '\n' && dati[i] != '"' &&
                   dati[i] != '\r')
                ++i;
            fineCampo = i;
        }
        if (i + 1 < resto && dati[i] == '\r' && dati[i + 1] == '\n')
            ++i;
        if (i >= resto || (dati[i] != separatore && dati[i] != '\n'))
            break;
        record.byte.append(dati + inizio, size_t(fineCampo - inizio));
        record.fini.push_back(qsizetype(record.byte.size()));
        if (dati[i++] == '\n') {
            posizione += i;
            consumati += i;
            return true;
        }
    }
    record.byte.clear();
    record.fini.clear();
    return false;
}

bool LettoreCsv::leggi(RecordCsv& record, bool dividi)
{
    aperte = false;
    std::string& campi = record.byte; // i campi uno dopo l'altro: si scrive sempre l'ultimo
    campi.clear();
    record.fini.clear();
    record.separatore = 0;
    record.daDividere = false;
    if (posizione >= buffer.size() && !riempi())
        return false;
    // Quasi tutte le righe di un elenco: i campi si cercano con memchr, e non si copiano uno per
    // uno.
    if (rigaSemplice(record, dividi) || rigaConVirgolette(record))
        return true;

    enum class Stato
    {
        inizio,        // all'inizio del campo
        libero,        // dentro un campo senza virgolette, o dopo quelle chiuse
        virgolette,    // dentro le virgolette
        dopoVirgoletta // dopo una virgoletta dentro le virgolette: chiude, o è raddoppiata
    };
    Stato stato = Stato::inizio;
    bool crLibero = false; // l'ultimo byte del campo è un CR fuori dalle virgolette
    qsizetype lunghezza = 0;
    for (;;) {
        if (lunghezza > massimo) {
            motivo = QStringLiteral("un record è più lungo di %1 MB: forse manca una virgoletta "
                                    "di chiusura")
                         .arg(massimo / (1024 * 1024));
            return false;
        }
        if (posizione >= buffer.size() && !riempi()) {
            if (!motivo.isEmpty())
                return false;
            aperte = stato == Stato::virgolette;
            record.fini.push_back(qsizetype(campi.size()));
            return true;
        }
        const char* const dati = buffer.constData();
        const qsizetype fineDati = buffer.size();
        qsizetype i = posizione;
        const char c = dati[i];
        if (stato == Stato::virgolette) {
            const void* virgoletta = std::memchr(dati + i, '"', size_t(fineDati - i));
            const qsizetype j = virgoletta ? static_cast<const char*>(virgoletta) - dati : fineDati;
            campi.append(dati + i, size_t(j - i));
            i = j;
            if (i < fineDati) {
                ++i;
                stato = Stato::dopoVirgoletta;
            }
        } else if (stato == Stato::dopoVirgoletta && c == '"') {
            campi.push_back('"');
            ++i;
            stato = Stato::virgolette;
        } else if (stato == Stato::inizio && c == '"') {
            ++i;
            stato = Stato::virgolette;
        } else {
            qsizetype j = i;
            while (j < fineDati && !fermano[quint8(dati[j])])
                ++j;
            if (j > i) {
                campi.append(dati + i, size_t(j - i));
                crLibero = dati[j - 1] == '\r';
                stato = Stato::libero;
            }
            i = j;
            // Con le regole rigide la lettura si ferma anche a una virgoletta, che apre, e a un
            // CR, che si toglie.
            if (i < fineDati && regole == RegoleCsv::rigide && dati[i] == '"') {
                ++i;
                stato = Stato::virgolette;
            } else if (i < fineDati && regole == RegoleCsv::rigide && dati[i] == '\r') {
                ++i;
                stato = Stato::libero;
            } else if (i < fineDati) {
                ++i;
                if (dati[i - 1] == '\n' && crLibero)
                    campi.pop_back();
                record.fini.push_back(qsizetype(campi.size()));
                lunghezza += i - posizione;
                consumati += i - posizione;
                posizione = i;
                if (dati[i - 1] == '\n')
                    return true;
                stato = Stato::inizio;
                crLibero = false;
                continue;
            }
        }
        consumati += i - posizione;
        lunghezza += i - posizione;
        posizione = i;
    }
}

ScrittoreCsv::ScrittoreCsv(QIODevice& dispositivo, const FormatoCsv& formato)
    : dispositivo(dispositivo), formato(formato)
{
    for (const char c : {formato.separatore, '"', '\n', '\r'})
        speciali[quint8(c)] = true;
    uscita.resize(bloccoScrittura);
    if (formato.bom) {
        std::copy_n(bomUtf8, 3, uscita.data());
        usati = 3;
    }
}

void ScrittoreCsv::campo(QByteArrayView byte)
{
    const char separatore = formato.separatore;
    const bool apostrofo = daProteggere(byte);
    // Al più: separatore, virgolette, apostrofo e ogni byte raddoppiato.
    riserva(4 + 2 * byte.size());
    char* scrivi = uscita.data() + usati;
    if (!primoCampo)
        *scrivi++ = separatore;
    primoCampo = false;
    char* const inizio = scrivi;
    // Quasi sempre un campo senza niente da proteggere: si copia guardando ogni byte, e si
    // ricomincia tra virgolette solo se serve.
    if (!apostrofo) {
        const char* leggi = byte.begin();
        while (leggi != byte.end() && !speciale(*leggi))
            *scrivi++ = *leggi++;
        if (leggi == byte.end()) {
            usati = scrivi - uscita.constData();
            return;
        }
        scrivi = inizio;
    }
    const bool virgolette =
        std::any_of(byte.begin(), byte.end(), [this](char c) { return speciale(c); });
    if (virgolette)
        *scrivi++ = '"';
    if (apostrofo)
        *scrivi++ = '\'';
    if (!virgolette) {
        scrivi = std::copy(byte.begin(), byte.end(), scrivi);
    } else {
        for (const char c : byte) {
            if (c == '"')
                *scrivi++ = '"';
            *scrivi++ = c;
        }
        *scrivi++ = '"';
    }
    usati = scrivi - uscita.constData();
}

void ScrittoreCsv::campi(const RecordCsv& record)
{
    // Una riga riletta com'era, con lo stesso separatore, senza niente da proteggere: in una
    // volta sola.
    const QByteArrayView riga = record.comeNelFile();
    bool comEra = !riga.isNull() && record.separatoreNelFile() == formato.separatore;
    for (qsizetype c = 0; comEra && c < record.size(); ++c) {
        const QByteArrayView byte = record[c];
        comEra = !daProteggere(byte);
    }
    if (!comEra) {
        for (qsizetype c = 0; c < record.size(); ++c)
            campo(record[c]);
        return;
    }
    riserva(riga.size() + 1);
    char* scrivi = uscita.data() + usati;
    if (!primoCampo)
        *scrivi++ = formato.separatore;
    primoCampo = false;
    scrivi = std::copy(riga.begin(), riga.end(), scrivi);
    usati = scrivi - uscita.constData();
}

void ScrittoreCsv::riserva(qsizetype quanti)
{
    if (usati + quanti <= uscita.size())
        return;
    svuota();
    if (quanti > uscita.size())
        uscita.resize(quanti);
}

void ScrittoreCsv::campo(QStringView testo, FormatoCsv::Codifica codifica)
{
    // I testi del programma sono quasi sempre ASCII e senza caratteri speciali: allora i byte
    // sono i caratteri e vanno direttamente nel blocco.
    if (testo.isEmpty() || !inizioDaGuardare(char(testo.front().unicode()))) {
        riserva(testo.size() + 1);
        char* scrivi = uscita.data() + usati;
        if (!primoCampo)
            *scrivi++ = formato.separatore;
        const QChar* leggi = testo.begin();
        while (leggi != testo.end() && leggi->unicode() < 0x80 && !speciale(char(leggi->unicode())))
            *scrivi++ = char((leggi++)->unicode());
        if (leggi == testo.end()) {
            primoCampo = false;
            usati = scrivi - uscita.constData();
            return;
        }
    }
    campo(byteTesto(testo, codifica));
}

void ScrittoreCsv::fineRecord()
{
    riserva(formato.fineRiga.size());
    std::copy(formato.fineRiga.begin(), formato.fineRiga.end(), uscita.data() + usati);
    usati += formato.fineRiga.size();
    primoCampo = true;
}

void ScrittoreCsv::svuota()
{
    if (ok && usati > 0)
        ok = dispositivo.write(uscita.constData(), usati) == usati;
    usati = 0;
}

bool ScrittoreCsv::chiudi()
{
    svuota();
    return ok;
}
