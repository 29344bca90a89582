/*
 * Checks how an Italian tax code is put together from a person's data, and tests the letter
 * conversion and the check letter on their own as well. Qt Test runs a test slot once for each row
 * added by the slot of the same name ending in _data, and QFETCH reads the columns by name, so
 * names and types must agree between the two. The surname and name tests hold the other arguments
 * fixed and cut their three letters out of the finished code. The last test replays whole codes
 * read from a file whose path comes from the CODICI_CONGELATI macro.
 */
#include "codice/componi.h"
#include "codice/traslitterazione.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Q_OBJECT and the private slots section let Qt Test find the methods by name. A test slot renamed
// without its _data partner would run without rows, and its first QFETCH would find no data.
class TestComponi : public QObject
{
    Q_OBJECT

private slots:
    void cognome_data();
    void cognome();
    void nome_data();
    void nome();
    void codice_data();
    void codice();
    void traslitterazione_data();
    void traslitterazione();
    void basiLatine_data();
    void basiLatine();
    void senzaBase_data();
    void senzaBase();
    void controllo_data();
    void controllo();
    void codiciCongelati_data();
    void codiciCongelati();
};

// The three letters are the consonants in order, then the vowels in order, then X up to three.
// ROSA has R and S, so O takes the third place and gives RSO. ELIA has L alone and adds E and I,
// giving LEI. FO gives F, O and one X.
void TestComponi::cognome_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("tre consonanti") << u"ROSSI"_s << u"RSS"_s;
    QTest::newRow("apostrofo") << u"D'ARCO"_s << u"DRC"_s;
    QTest::newRow("apostrofo tipografico") << u"D’ARCO"_s << u"DRC"_s;
    QTest::newRow("spazio") << u"DE LUCA"_s << u"DLC"_s;
    QTest::newRow("trattino") << u"DE-LUCA"_s << u"DLC"_s;
    QTest::newRow("due consonanti e vocali") << u"ROSA"_s << u"RSO"_s;
    QTest::newRow("due consonanti senza vocali") << u"NG"_s << u"NGX"_s;
    QTest::newRow("una consonante e più vocali") << u"ELIA"_s << u"LEI"_s;
    QTest::newRow("una consonante e una vocale") << u"FO"_s << u"FOX"_s;
    QTest::newRow("una consonante sola") << u"J"_s << u"JXX"_s;
    QTest::newRow("quattro vocali") << u"AIEA"_s << u"AIE"_s;
    QTest::newRow("due vocali") << u"IO"_s << u"IOX"_s;
    QTest::newRow("una vocale") << u"O"_s << u"OXX"_s;
    // An empty surname still fills its three places with X, so the parts after it keep their
    // positions in the code.
    QTest::newRow("vuoto") << QString() << u"XXX"_s;
    QTest::newRow("solo spazi e apostrofi") << u" ' ’ "_s << u"XXX"_s;
    QTest::newRow("minuscole") << u"rossi"_s << u"RSS"_s;
    // The grave accent is lost whether it forms one character with its letter, as here, or follows
    // it as a combining mark, as in the row with U+0300.
    QTest::newRow("vocale accentata") << u"DÈ"_s << u"DEX"_s;
    QTest::newRow("vocale accentata minuscola") << u"pò"_s << u"POX"_s;
    QTest::newRow("cediglia") << u"ÇA"_s << u"CAX"_s;
    QTest::newRow("accento già separato") << u"DE\u0300"_s << u"DEX"_s;
    // A character that is not a letter is skipped without ending the word: RO2.SA is read as ROSA.
    QTest::newRow("cifre e punti") << u"RO2.SA"_s << u"RSO"_s;
    // Greek letters add nothing, even those that look Latin, so FO alone decides the result.
    QTest::newRow("lettere greche") << u"ΔΑ FO"_s << u"FOX"_s;
    QTest::newRow("emoji") << u"F😀O"_s << u"FOX"_s;
    // The lone surrogate is joined in through QChar, because a string literal cannot hold half of
    // a pair. It has to be dropped without taking the O after it along, just like the emoji, which
    // fills two UTF-16 units.
    QTest::newRow("surrogato isolato") << (u"F"_s + QChar(0xD800) + u"O"_s) << u"FOX"_s;
    // Le lettere come le scrive l'Agenzia delle Entrate.
    QTest::newRow("WEIß") << u"WEIß"_s << u"WSS"_s;
    QTest::newRow("GROß") << u"GROß"_s << u"GRS"_s;
    QTest::newRow("FUß") << u"FUß"_s << u"FSS"_s;
    // Letters are converted before they are sorted into consonants and vowels, since one letter
    // may become two. ÖZ is read as OEZ and gives Z, then O and E. A plain O in its place would
    // give ZOX.
    QTest::newRow("ÖZ") << u"ÖZ"_s << u"ZOE"_s;
    QTest::newRow("LÆ") << u"LÆ"_s << u"LAE"_s;
    QTest::newRow("ŒUF") << u"ŒUF"_s << u"FOE"_s;
    QTest::newRow("ŁUKASIEWICZ") << u"ŁUKASIEWICZ"_s << u"LKS"_s;
    QTest::newRow("MÜLLER") << u"MÜLLER"_s << u"MLL"_s;
    // An O followed by a combining diaeresis must count as Ö and become OE. Dropping the mark, as
    // happens with the grave accent, would give ZOX here.
    QTest::newRow("dieresi staccata") << u"O\u0308Z"_s << u"ZOE"_s;
    // A letter of the table may carry a further mark. The accent is lost and Ø still becomes O, so
    // the text reads OL and gives LOX.
    QTest::newRow("Ø con l'accento") << u"ǾL"_s << u"LOX"_s;
    QTest::newRow("Æ con l'accento") << u"ǼL"_s << u"LAE"_s;
    QTest::newRow("ı senza punto") << u"ıL"_s << u"LIX"_s;
    QTest::newRow("Ñ") << u"ÑA"_s << u"NAX"_s;
    QTest::newRow("Č") << u"ČA"_s << u"CAX"_s;
}

void TestComponi::cognome()
{
    QFETCH(QString, cognome);
    QFETCH(QString, atteso);
    // The surname fills the first three characters. The other arguments are the same for each row,
    // so a different result can only come from the surname.
    QCOMPARE(componiCodice(cognome, u"MARIO", u"M", 10, 12, u"85", u"H501").left(3), atteso);
}

// Up to three consonants a name follows the surname's rule. From four on the second is skipped,
// and the first, third and fourth are taken: FRANCO has F, R, N and C and gives FNC. NICCOLO has
// N, C, C and L and gives NCL, where the surname's rule would give NCC.
void TestComponi::nome_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("sei consonanti") << u"GIANFRANCO"_s << u"GFR"_s;
    QTest::newRow("quattro consonanti") << u"FRANCO"_s << u"FNC"_s;
    QTest::newRow("tre consonanti") << u"CARLO"_s << u"CRL"_s;
    QTest::newRow("due consonanti") << u"MARIO"_s << u"MRA"_s;
    QTest::newRow("due consonanti, vocale finale") << u"LUCA"_s << u"LCU"_s;
    QTest::newRow("una consonante") << u"EVA"_s << u"VEA"_s;
    QTest::newRow("solo vocali") << u"IA"_s << u"IAX"_s;
    QTest::newRow("vuoto") << QString() << u"XXX"_s;
    QTest::newRow("senza accento") << u"NICCOLO"_s << u"NCL"_s;
    QTest::newRow("con accento") << u"NICCOLÒ"_s << u"NCL"_s;
    QTest::newRow("con accento minuscolo") << u"niccolò"_s << u"NCL"_s;
    QTest::newRow("cediglia tra quattro consonanti") << u"FRANÇOIS"_s << u"FNC"_s;
    // The words are joined before the consonants are counted: ANNA MARIA has N, N, M and R, so the
    // second N is skipped and the result is NMR. A hyphen changes nothing.
    QTest::newRow("spazio") << u"ANNA MARIA"_s << u"NMR"_s;
    QTest::newRow("trattino") << u"ANNA-MARIA"_s << u"NMR"_s;
    QTest::newRow("minuscole") << u"mario"_s << u"MRA"_s;
}

void TestComponi::nome()
{
    QFETCH(QString, nome);
    QFETCH(QString, atteso);
    // The name's letters start at index 3, right after the three that ROSSI yields.
    QCOMPARE(componiCodice(u"ROSSI", nome, u"M", 10, 12, u"85", u"H501").mid(3, 3), atteso);
}

void TestComponi::codice_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("sesso");
    QTest::addColumn<int>("giorno");
    QTest::addColumn<int>("mese");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("atteso");

    // The parts follow in the order surname, name, year, month letter, day, place, check letter.
    // December is T and the day takes two digits, so 10 December 85 is written 85T10, and 5 March
    // 90 in the next row is 90C05.
    QTest::newRow("uomo di dicembre") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 12 << u"85"_s
                                      << u"H501"_s << u"RSSMRA85T10H501O"_s;
    QTest::newRow("giorno di una cifra") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 5 << 3 << u"90"_s
                                         << u"H501"_s << u"RSSMRA90C05H501N"_s;
    // A woman's day has 40 added: 5 becomes 45 here, and 31 becomes 71 in the rows for MARIA.
    QTest::newRow("donna") << u"D'ARCO"_s << u"ANNA"_s << u"F"_s << 5 << 1 << u"01"_s << u"A001"_s
                           << u"DRCNNA01A45A001F"_s;
    QTest::newRow("nome lungo, giorno 31") << u"BIANCHI"_s << u"GIANFRANCO"_s << u"M"_s << 31 << 1
                                           << u"72"_s << u"F205"_s << u"BNCGFR72A31F205W"_s;
    QTest::newRow("donna, giorno 31") << u"ROSSI"_s << u"MARIA"_s << u"F"_s << 31 << 12 << u"85"_s
                                      << u"H501"_s << u"RSSMRA85T71H501T"_s;
    QTest::newRow("maltese, con la H tagliata") << u"ĦILI"_s << u"ĦENRI"_s << u"M"_s << 10 << 12
                                                << u"85"_s << u"H501"_s << u"HLIHNR85T10H501V"_s;
    QTest::newRow("polacco") << u"WAŁĘSA"_s << u"ŁUKASZ"_s << u"M"_s << 18 << 5 << u"83"_s
                             << u"Z127"_s << u"WLSLSZ83E18Z127G"_s;
    // The lower case f must be recognised too, otherwise the day would read 31 instead of 71.
    QTest::newRow("tutto minuscolo") << u"rossi"_s << u"maria"_s << u"f"_s << 31 << 12 << u"85"_s
                                     << u"h501"_s << u"RSSMRA85T71H501T"_s;
    QTest::newRow("spazi attorno ad anno e luogo")
        << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 12 << u" 85 "_s << u" H501 "_s
        << u"RSSMRA85T10H501O"_s;
    // Si tolgono solo gli spazi: la tabulazione resta e vale zero nel controllo.
    QTest::newRow("tabulazione nell'anno") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 12
                                           << u"\t85"_s << u"H501"_s << u"RSSMRA\t85T10H501R"_s;
    // The year is written as given, with no zero in front, so the code is one character short and
    // the parts after it move up. The check letter is worked out on the fourteen characters there
    // are: their values add up to 114, which leaves 10 when divided by 26, and K is letter 10 with
    // A as 0.
    QTest::newRow("anno di una cifra") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 12 << u"5"_s
                                       << u"H501"_s << u"RSSMRA5T10H501K"_s;
    // Month 13 has no letter and leaves no gap, so the day follows the year directly. Month 0
    // behaves alike, hence the same code in both rows, check letter included.
    QTest::newRow("mese 13") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 13 << u"85"_s
                             << u"H501"_s << u"RSSMRA8510H501C"_s;
    QTest::newRow("mese 0") << u"ROSSI"_s << u"MARIO"_s << u"M"_s << 10 << 0 << u"85"_s << u"H501"_s
                            << u"RSSMRA8510H501C"_s;
}

void TestComponi::codice()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, sesso);
    QFETCH(int, giorno);
    QFETCH(int, mese);
    QFETCH(QString, anno);
    QFETCH(QString, luogo);
    QFETCH(QString, atteso);
    QCOMPARE(componiCodice(cognome, nome, sesso, giorno, mese, anno, luogo), atteso);
    // Lo stesso codice in un testo che c'era già: vuoto, più lungo, più corto, o diviso con una
    // copia, che resta com'era.
    for (const QString& prima : {QString(), u"RSSMRA85T10H501O e altro ancora"_s, u"X"_s}) {
        QString codice = prima;
        const QString copia = codice;
        // The earlier text must be replaced in full: a longer one may leave no tail behind, and a
        // shorter one has to grow rather than be added to.
        componiCodiceIn(codice, cognome, nome, sesso, giorno, mese, anno, luogo);
        QCOMPARE(codice, atteso);
        QCOMPARE(copia, prima);
    }
}

// Ogni lettera della tabella, maiuscola e minuscola, nel cognome e nel nome, da sola, all'inizio
// e in mezzo: il codice è quello del testo con le lettere già scritte dalla A alla Z.
void TestComponi::traslitterazione_data()
{
    QTest::addColumn<bool>("nelCognome");
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<QString>("traslitterato");
    // Holds the text with the letter taken out. Its code must differ from that of the written
    // text, or the letter would have been lost.
    QTest::addColumn<QString>("senzaLettera");

    // A diaeresis does not act the same on all vowels: Ä, Ö and Ü become two letters, while Ë and
    // Ï become one. Lower case letters have rows of their own, with the same capital result.
    const std::pair<QString, QString> tabella[] = {
        {u"Â"_s, u"A"_s},
        {u"â"_s, u"A"_s},
        {u"Ä"_s, u"AE"_s},
        {u"ä"_s, u"AE"_s},
        {u"Æ"_s, u"AE"_s},
        {u"æ"_s, u"AE"_s},
        {u"Ç"_s, u"C"_s},
        {u"ç"_s, u"C"_s},
        {u"Č"_s, u"C"_s},
        {u"č"_s, u"C"_s},
        {u"Ê"_s, u"E"_s},
        {u"ê"_s, u"E"_s},
        {u"Ë"_s, u"E"_s},
        {u"ë"_s, u"E"_s},
        {u"Î"_s, u"I"_s},
        {u"î"_s, u"I"_s},
        {u"Ï"_s, u"I"_s},
        {u"ï"_s, u"I"_s},
        {u"Ô"_s, u"O"_s},
        {u"ô"_s, u"O"_s},
        {u"Ö"_s, u"OE"_s},
        {u"ö"_s, u"OE"_s},
        {u"Œ"_s, u"OE"_s},
        {u"œ"_s, u"OE"_s},
        {u"Û"_s, u"U"_s},
        {u"û"_s, u"U"_s},
        {u"Ü"_s, u"UE"_s},
        {u"ü"_s, u"UE"_s},
        {u"Š"_s, u"S"_s},
        {u"š"_s, u"S"_s},
        {u"Ž"_s, u"Z"_s},
        {u"ž"_s, u"Z"_s},
        {u"ẞ"_s, u"SS"_s},
        {u"ß"_s, u"SS"_s},
        {u"Ł"_s, u"L"_s},
        {u"ł"_s, u"L"_s},
        {u"Đ"_s, u"D"_s},
        {u"đ"_s, u"D"_s},
        {u"Ð"_s, u"D"_s},
        {u"ð"_s, u"D"_s},
        {u"Ø"_s, u"O"_s},
        {u"ø"_s, u"O"_s},
        {u"Þ"_s, u"TH"_s},
        {u"þ"_s, u"TH"_s},
        {u"ı"_s, u"I"_s},
        {u"É"_s, u"E"_s},
        {u"ò"_s, u"O"_s},
        {u"Ñ"_s, u"N"_s},
        // Dalla base latina del nome di Unicode, e una lettera della tabella con un segno in più.
        {u"Ħ"_s, u"H"_s},
        {u"ħ"_s, u"H"_s},
        {u"Ŧ"_s, u"T"_s},
        {u"ŧ"_s, u"T"_s},
        {u"Ŀ"_s, u"L"_s},
        {u"ŀ"_s, u"L"_s},
        {u"Ɨ"_s, u"I"_s},
        {u"Ƶ"_s, u"Z"_s},
        {u"ƶ"_s, u"Z"_s},
        {u"Ǥ"_s, u"G"_s},
        {u"ɓ"_s, u"B"_s},
        {u"Ǣ"_s, u"AE"_s},
        {u"Ǿ"_s, u"O"_s},
        {u"Ａ"_s, u"A"_s},
    };
    // In ogni posto la lettera entra nel codice, vocale o consonante che sia.
    const std::pair<const char*, QString> posti[] = {
        {"sola", u"%1"_s}, {"all'inizio", u"%1LA"_s}, {"in mezzo", u"A%1A"_s}};
    // Each letter is tried in three places and in both fields, which makes six rows. At the start,
    // Ä gives the texts ÄLA, AELA and LA: as surnames the first two yield LAE and the last yields
    // LAX. An empty QString passed to arg() takes the %1 away.
    for (const auto& [lettera, traslitterata] : tabella) {
        for (const auto& [posto, modello] : posti) {
            for (const bool nelCognome : {true, false}) {
                QTest::addRow("%s %s nel %s", qPrintable(lettera), posto,
                              nelCognome ? "cognome" : "nome")
                    << nelCognome << modello.arg(lettera) << modello.arg(traslitterata)
                    << modello.arg(QString());
            }
        }
    }
}

void TestComponi::traslitterazione()
{
    QFETCH(bool, nelCognome);
    QFETCH(QString, scritto);
    QFETCH(QString, traslitterato);
    QFETCH(QString, senzaLettera);
    // Puts the text in the field the row asks for and keeps the other one fixed, so two calls in
    // the same row differ in that text alone.
    auto codice = [&](const QString& testo) {
        return nelCognome ? componiCodice(testo, u"MARIO", u"M", 10, 12, u"85", u"H501")
                          : componiCodice(u"ROSSI", testo, u"M", 10, 12, u"85", u"H501");
    };
    // Whole codes are compared, so the check letter has to agree too.
    QCOMPARE(codice(scritto), codice(traslitterato));
    // Nessuna lettera cade.
    QVERIFY(codice(scritto) != codice(senzaLettera));
}

// La tabella scritta dalla compilazione dai dati di Unicode, contro lettere scritte qui.
void TestComponi::basiLatine_data()
{
    QTest::addColumn<QString>("lettera");
    QTest::addColumn<QString>("base");
    // The base is the single letter that baseLatina gives, while this column is the full spelling
    // from lettereAZ. They differ for ß, with S against SS, for ǅ, with D against DZ, and for ﬀ,
    // which has no base but is spelled FF.
    QTest::addColumn<QString>("lettere");

    QTest::newRow("Ħ") << u"Ħ"_s << u"H"_s << u"H"_s;
    QTest::newRow("ħ") << u"ħ"_s << u"H"_s << u"H"_s;
    QTest::newRow("Ŧ") << u"Ŧ"_s << u"T"_s << u"T"_s;
    QTest::newRow("Ŀ") << u"Ŀ"_s << u"L"_s << u"L"_s;
    QTest::newRow("Ø") << u"Ø"_s << u"O"_s << u"O"_s;
    QTest::newRow("Ł") << u"Ł"_s << u"L"_s << u"L"_s;
    // La base latina della ß è la S, ma la tabella dell'Agenzia viene prima.
    QTest::newRow("ß") << u"ß"_s << u"S"_s << u"SS"_s;
    QTest::newRow("È") << u"È"_s << u"E"_s << u"E"_s;
    QTest::newRow("a") << u"a"_s << u"A"_s << u"A"_s;
    QTest::newRow("ǅ, due lettere") << u"ǅ"_s << u"D"_s << u"DZ"_s;
    QTest::newRow("ﬀ, legatura") << u"ﬀ"_s << QString() << u"FF"_s;
    QTest::newRow("Ŋ, senza base") << u"Ŋ"_s << QString() << QString();
    QTest::newRow("Ω greca") << u"Ω"_s << QString() << QString();
    QTest::newRow("Ж cirillica") << u"Ж"_s << QString() << QString();
    QTest::newRow("cifra") << u"7"_s << QString() << QString();
}

void TestComponi::basiLatine()
{
    QFETCH(QString, lettera);
    QFETCH(QString, base);
    QFETCH(QString, lettere);
    // The functions take a whole code point rather than a UTF-16 unit. The rest of the text is
    // ignored, so a row should hold a single character.
    const char32_t carattere = lettera.toUcs4().front();
    const char16_t b = baseLatina(carattere);
    // Zero means that there is no base. It becomes an empty text, which compares equal to the
    // QString() of the row.
    QCOMPARE(b ? QString(QChar(b)) : QString(), base);
    QString scritte;
    for (const char16_t l : lettereAZ(carattere)) {
        // Zeros in the result stand for no letter. Appending one would put a null character into
        // the text and the comparison would fail.
        if (l)
            scritte += QChar(l);
    }
    QCOMPARE(scritte, lettere);
}

void TestComponi::senzaBase_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("senza");

    QTest::newRow("italiano") << u"D'ARCO"_s << QString();
    QTest::newRow("maltese") << u"ĦILI ĦENRI"_s << QString();
    QTest::newRow("polacco") << u"WAŁĘSA"_s << QString();
    // A letter that cannot be turned into A to Z is reported once, in the order of first
    // appearance: the second Α of the Greek name is left out.
    QTest::newRow("greco") << u"ΑΛΕΞΑΝΔΡΟΣ"_s << u"ΑΛΕΞΝΔΡΟΣ"_s;
    QTest::newRow("cirillico fra le latine") << u"IVAN ЖУК"_s << u"ЖУК"_s;
    // Digits and signs have no base either, but they are not letters and so are not reported.
    QTest::newRow("cifre e segni") << u"+39"_s << QString();
    QTest::newRow("eng") << u"ŊOMO"_s << u"Ŋ"_s;
}

void TestComponi::senzaBase()
{
    QFETCH(QString, testo);
    QFETCH(QString, senza);
    QCOMPARE(lettereSenzaBase(testo), senza);
}

void TestComponi::controllo_data()
{
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QChar>("atteso");

    // Each character has a value that depends on whether its position, counted from 1, is odd or
    // even. The sum is divided by 26 and the remainder is the letter, with A as 0. Here the sum is
    // 118, which leaves 14, the letter O.
    QTest::newRow("RSSMRA85T10H501") << u"RSSMRA85T10H501"_s << QChar(u'O');
    QTest::newRow("RSSMRA90C05H501") << u"RSSMRA90C05H501"_s << QChar(u'N');
    QTest::newRow("DRCNNA01A45A001") << u"DRCNNA01A45A001"_s << QChar(u'F');
    QTest::newRow("BNCGFR72A31F205") << u"BNCGFR72A31F205"_s << QChar(u'W');
    // This is the body of the row above with its digits replaced by letters. The letters count
    // with their own values and are not turned back into digits, so the result is D and not W.
    QTest::newRow("lettere di omocodia") << u"BNCGFRTNAPMFNLR"_s << QChar(u'D');
    // Characters after the fifteenth do not count, so the result is that of the first row.
    QTest::newRow("oltre la quindicesima") << u"RSSMRA85T10H501ZZZ"_s << QChar(u'O');
    QTest::newRow("14 caratteri") << u"RSSMRA5T10H501"_s << QChar(u'K');
    QTest::newRow("vuoto") << QString() << QChar(u'A');
    // A is worth 1 in position 1 and Z is worth 25 in position 2. Their sum of 26 leaves 0, so the
    // letters start again from A.
    QTest::newRow("somma 26") << u"AZ"_s << QChar(u'A');
    // A lower case letter is worth zero. Without the 8 of the capital R the sum falls from 118 to
    // 110, which leaves 6, the letter G. The hyphen in the next row costs the 18 of an S in the
    // same way: 100 leaves 22, the letter W.
    QTest::newRow("minuscola in posizione dispari") << u"rSSMRA85T10H501"_s << QChar(u'G');
    QTest::newRow("trattino in posizione pari") << u"R-SMRA85T10H501"_s << QChar(u'W');

    // Un carattere solo, in posizione 1: il risultato è la lettera del suo valore dispari.
    const QString caratteri = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    const QString attesi = u"BAFHJNPRTVBAFHJNPRTVCESULDGIMOQKWZYX"_s;
    for (qsizetype i = 0; i < caratteri.size(); ++i)
        QTest::addRow("dispari %c", caratteri[i].toLatin1()) << QString(caratteri[i]) << attesi[i];

    // Dopo una "B", che in posizione 1 vale zero, il risultato è la lettera del valore pari.
    const QString attesiPari = u"ABCDEFGHIJABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    // In even positions the digits 0 to 9 are worth as much as A to J, so the expected text begins
    // with the same ten letters twice.
    for (qsizetype i = 0; i < caratteri.size(); ++i)
        QTest::addRow("pari %c", caratteri[i].toLatin1())
            << (u"B"_s + caratteri[i]) << attesiPari[i];
}

void TestComponi::controllo()
{
    QFETCH(QString, corpo);
    QFETCH(QChar, atteso);
    QCOMPARE(carattereControllo(corpo), atteso);
}

// Tremila persone generate a caso (accenti, apostrofi, spazi, lettere di ogni alfabeto, segni
// staccati, emoji, date e sessi fuori regola) con i codici che la composizione dava quando
// normalizzava ogni carattere con Unicode, rifatti solo nelle righe con una lettera della
// tabella delle traslitterazioni e in quelle con una lettera latina che allora cadeva (Ħ, ǅ, le
// legature, le lettere larghe): una riga per persona, campi separati da tabulazioni.
void TestComponi::codiciCongelati_data()
{
    QTest::addColumn<QStringList>("campi");
    QFile file(QStringLiteral(CODICI_CONGELATI));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    int numero = 0;
    while (!file.atEnd()) {
        // Takes off the line feed. The last line of the file needs one as well, or it would lose
        // its check letter.
        const QString riga = QString::fromUtf8(file.readLine()).chopped(1);
        // Lines starting with # are counted too, so the row name gives the true line in the file,
        // and the 3001 checked at the end is a count of lines, not of people.
        ++numero;
        if (riga.startsWith(u'#'))
            continue;
        const QStringList campi = riga.split(u'\t');
        // Empty fields are kept by split, so a person without a name still has eight. Stopping
        // here on any other number keeps the test from reading past the end of the list.
        QCOMPARE(campi.size(), 8);
        QTest::addRow("riga %d", numero) << campi;
    }
    QCOMPARE(numero, 3001);
}

void TestComponi::codiciCongelati()
{
    QFETCH(QStringList, campi);
    // Text that is not a number becomes 0 through toInt and is passed on like that. The eighth
    // field is the expected code.
    QCOMPARE(componiCodice(campi[0], campi[1], campi[2], campi[3].toInt(), campi[4].toInt(),
                           campi[5], campi[6]),
             campi[7]);
}

// Makes a main function without an application object, as no test here needs an event loop. The
// .moc file has to be included after it because the Q_OBJECT class is defined in a source file,
// not in a header.
QTEST_APPLESS_MAIN(TestComponi)
#include "tst_componi.moc"
