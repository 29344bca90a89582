#include "codice/traslitterazione.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// La tabella dell'Agenzia delle Entrate (circolare 34/E del 20 luglio 2011), che riprende quella
// del Ministero dell'Interno per le lettere dei nomi stranieri (circolare n. 1 del 22 gennaio
// 2008): Â=A, Ä=AE, Æ=AE, Ç=C, Č=C, Ê=E, Ë=E, Î=I, Ï=I, Ô=O, Ö=OE, Œ=OE, Û=U, Ü=UE, Š=S, Ž=Z,
// ß=SS; le vocali con l'accento acuto o grave sono la vocale semplice, come le dà la scomposizione.
// Dopo di essa, le lettere che la scomposizione non porta a nessuna lettera dalla A alla Z, con
// la loro traslitterazione corrente: Ł=L, Đ=D, Ð=D, Ø=O, Þ=TH e la ı senza punto, che non ha una
// maiuscola propria. La terza colonna è l'altra forma delle lettere che ne hanno due.
constexpr Traslitterazione tabella[] = {
    {U'Â', u"A", {}},    {U'Ä', u"AE", u"A"}, {U'Æ', u"AE", u"A"}, {U'Ç', u"C", {}},
    {U'Č', u"C", {}},    {U'Ê', u"E", {}},    {U'Ë', u"E", {}},    {U'Î', u"I", {}},
    {U'Ï', u"I", {}},    {U'Ô', u"O", {}},    {U'Ö', u"OE", u"O"}, {U'Œ', u"OE", u"O"},
    {U'Û', u"U", {}},    {U'Ü', u"UE", u"U"}, {U'Š', u"S", {}},    {U'Ž', u"Z", {}},
    {U'ß', u"SS", u"S"}, {U'ẞ', u"SS", u"S"}, // la seconda è la maiuscola, rara
    {U'Ł', u"L", {}},    {U'Đ', u"D", {}},    {U'Ð', u"D", {}},    {U'Ø', u"O", {}},
    {U'Þ', u"TH", {}},   {U'ı', u"I", {}},
};

const Traslitterazione* cerca(char32_t carattere)
{
    const auto riga =
        std::find_if(std::begin(tabella), std::end(tabella),
                     [&](const Traslitterazione& t) { return t.lettera == carattere; });
    return riga == std::end(tabella) ? nullptr : riga;
}

struct BaseLatina
{
    char32_t lettera;
    char16_t base;
};
constexpr BaseLatina basiLatine[] = {
#include "basilatine.inc"
};

const Traslitterazione* dueForme(char32_t carattere)
{
    const Traslitterazione* riga = traslitterazione(carattere);
    return riga && !riga->altra.isEmpty() ? riga : nullptr;
}

} // namespace

const Traslitterazione* traslitterazione(char32_t carattere)
{
    if (carattere < 0xC0)
        return nullptr; // l'ASCII e i segni del Latin-1 non sono in tabella
    if (const Traslitterazione* riga = cerca(carattere))
        return riga;
    const char32_t maiuscola = QChar::toUpper(carattere);
    return maiuscola == carattere ? nullptr : cerca(maiuscola);
}

char16_t baseLatina(char32_t carattere)
{
    const auto riga =
        std::lower_bound(std::begin(basiLatine), std::end(basiLatine), carattere,
                         [](const BaseLatina& b, char32_t c) { return b.lettera < c; });
    return riga != std::end(basiLatine) && riga->lettera == carattere ? riga->base : char16_t(0);
}

LettereAZ lettereAZ(char32_t carattere)
{
    const auto dallaTabella = [](const Traslitterazione& riga) {
        return LettereAZ{riga.ufficiale[0].unicode(),
                         riga.ufficiale.size() > 1 ? riga.ufficiale[1].unicode() : char16_t(0)};
    };
    if (const Traslitterazione* riga = traslitterazione(carattere))
        return dallaTabella(*riga);
    if (carattere >= 0xC0) {
        const QString scomposto =
            QString::fromUcs4(&carattere, 1).normalized(QString::NormalizationForm_D);
        if (const Traslitterazione* riga =
                scomposto.size() > 1 ? traslitterazione(scomposto.front().unicode()) : nullptr)
            return dallaTabella(*riga);
    }
    // Una lettera che nella scomposizione di compatibilità è una o due lettere latine, come il
    // digramma "ǅ", la legatura "ﬀ", la "ŉ" o l'indicatore "ª"; i segni e gli apostrofi cadono.
    if (const char16_t base = baseLatina(carattere); base == 0 || carattere >= 0x100) {
        const QString scomposto =
            QString::fromUcs4(&carattere, 1).normalized(QString::NormalizationForm_KD);
        LettereAZ lettere{};
        size_t quante = 0;
        for (const QChar c : scomposto) {
            if (const char16_t b = baseLatina(c.unicode()); b && quante < lettere.size())
                lettere[quante++] = b;
            else if (b)
                return {base, 0};
        }
        if (quante > 0 && (base == 0 || quante == 2))
            return lettere;
        return {base, 0};
    }
    return {baseLatina(carattere), 0};
}

QString lettereSenzaBase(QStringView testo)
{
    // Le lettere dalla A alla Z bastano a quasi tutti i nomi.
    if (std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return {};
    QString riserva;
    QString senza;
    perOgniCarattere(conAccentiUniti(testo, riserva), [&](char32_t carattere, QStringView scritto) {
        // Le lettere modificatrici, come l'apostrofo "ʼ", non sono lettere del nome.
        const bool lettera = QChar::isLetter(carattere) && carattere >= 0x80 &&
                             QChar::category(carattere) != QChar::Letter_Modifier;
        if (lettera && lettereAZ(carattere)[0] == 0 && !senza.contains(scritto))
            senza += scritto;
        return true;
    });
    return senza;
}

QStringView conAccentiUniti(QStringView testo, QString& riserva)
{
    // I segni che si uniscono a una lettera stanno tutti dopo U+0300.
    const bool staccati = std::any_of(testo.begin(), testo.end(),
                                      [](QChar c) { return c.unicode() >= 0x300 && c.isMark(); });
    if (!staccati)
        return testo;
    riserva = testo.toString().normalized(QString::NormalizationForm_C);
    return riserva;
}

QList<Traslitterazione> lettereDueForme(QStringView testo)
{
    // Le lettere dalle due forme e i segni degli accenti staccati vengono tutti dopo U+00C0: il
    // caso dei nomi quasi sempre, senza guardare carattere per carattere.
    if (std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 0xC0; }))
        return {};
    QString riserva;
    QList<Traslitterazione> lettere;
    perOgniCarattere(conAccentiUniti(testo, riserva), [&](char32_t carattere, QStringView) {
        const Traslitterazione* riga = dueForme(carattere);
        if (riga && std::none_of(lettere.begin(), lettere.end(), [&](const Traslitterazione& t) {
                return t.lettera == riga->lettera;
            }))
            lettere << *riga;
        return true;
    });
    return lettere;
}

QString altraLettura(QStringView testo)
{
    QString riserva;
    QString letto;
    perOgniCarattere(conAccentiUniti(testo, riserva), [&](char32_t carattere, QStringView scritto) {
        const Traslitterazione* riga = dueForme(carattere);
        letto += riga ? riga->altra : scritto;
        return true;
    });
    return letto;
}

QString descriviAltraForma(const QList<Traslitterazione>& lettere)
{
    QStringList parti;
    for (const Traslitterazione& t : lettere)
        parti << QStringLiteral("%1 scritto %2").arg(QString::fromUcs4(&t.lettera, 1), t.altra);
    const QString ultima = parti.isEmpty() ? QString() : parti.takeLast();
    return parti.isEmpty() ? ultima
                           : parti.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima;
}
