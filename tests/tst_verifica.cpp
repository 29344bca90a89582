/*
 * Table-driven Qt tests that pin down what verificaCodice returns for Italian tax codes, both the
 * 16-character kind and the 11-digit numeric kind. Three tests share that one call: one covers
 * acceptance, rejection messages and the expected control character, one covers the personal data
 * read from valid codes, and one covers numeric codes. Each takes its rows from a matching _data
 * slot, which declares the columns before adding rows. The messages are compared as whole strings,
 * so rewording one in the checker means changing the rows here too.
 */
#include "codice/verifica.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestVerifica : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test links a test to its rows by name alone: verifica_data runs first, then verifica once
    // per row. Renaming one without the other breaks the link.
    void verifica_data();
    void verifica();
    void dati_data();
    void dati();
    void numerico_data();
    void numerico();
};

namespace {

// Una riga di codice valido: codiceBase è il codice senza lettere di omocodia.
void valido(const char* nome, const QString& testo, QChar controllo, const QString& codiceBase,
            bool omocodice)
{
    // Values are streamed in the order of the addColumn calls in verifica_data, and each must have
    // the column's exact type. The empty second value is the reason, which verifica reads as
    // "expected valid".
    QTest::newRow(nome) << testo << QString() << QString(controllo) << omocodice << codiceBase;
}

// Una riga rifiutata prima di arrivare al carattere di controllo.
void rifiutato(const char* nome, const QString& testo, const QString& motivo)
{
    // The empty third value says that no control character was computed, so verifica expects a
    // null QChar.
    QTest::newRow(nome) << testo << motivo << QString() << false << QString();
}

// Una riga rifiutata per il solo carattere di controllo.
void controlloErrato(const char* nome, const QString& testo, QChar atteso, const QString& scritto)
{
    // The expected character is filled in although the code is refused, because the checker has
    // already computed it. The omocodia flag stays false and the base code empty even when the
    // text does contain omocodia letters: those results belong to accepted codes only. The
    // two-argument arg() substitutes both markers in one pass.
    QTest::newRow(nome) << testo
                        << u"Il carattere di controllo dovrebbe essere %1, non %2."_s.arg(
                               QString(atteso), scritto)
                        << QString(atteso) << false << QString();
}

} // namespace

void TestVerifica::verifica_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("motivo");    // vuoto se il codice è valido
    QTest::addColumn<QString>("controllo"); // vuoto se la verifica non ci arriva
    QTest::addColumn<bool>("omocodice");
    QTest::addColumn<QString>("codiceBase");

    // Worked control: the values of the first 15 characters, from the odd and even position
    // tables, add up to 118; 118 mod 26 is 14, which counting from A = 0 is O.
    valido("uomo", u"RSSMRA85T10H501O"_s, u'O', u"RSSMRA85T10H501O"_s, false);
    valido("giorno di una cifra", u"RSSMRA90C05H501N"_s, u'N', u"RSSMRA90C05H501N"_s, false);
    valido("donna", u"DRCNNA01A45A001F"_s, u'F', u"DRCNNA01A45A001F"_s, false);
    valido("giorno 31", u"BNCGFR72A31F205W"_s, u'W', u"BNCGFR72A31F205W"_s, false);
    valido("giorno 01", u"RSSMRA85T01H501M"_s, u'M', u"RSSMRA85T01H501M"_s, false);
    valido("giorno 41", u"RSSMRA85T41H501Q"_s, u'Q', u"RSSMRA85T41H501Q"_s, false);
    valido("giorno 71", u"RSSMRA85T71H501T"_s, u'T', u"RSSMRA85T71H501T"_s, false);
    // Case and separators are normalised before checking, so the base code comes back in compact
    // capitals.
    valido("minuscole e spazi", u"  rssmra85t10h501o  "_s, u'O', u"RSSMRA85T10H501O"_s, false);
    valido("spazi fra i gruppi", u"RSS MRA 85T10 H501O"_s, u'O', u"RSSMRA85T10H501O"_s, false);
    valido("trattini fra i gruppi", u"RSS-MRA-85T10-H501O"_s, u'O', u"RSSMRA85T10H501O"_s, false);
    valido("spazi e trattini insieme", u" rss - mra  85t10--h501o "_s, u'O', u"RSSMRA85T10H501O"_s,
           false);
    valido("tabulazione e a capo", u"\tRSSMRA85T10H501O\n"_s, u'O', u"RSSMRA85T10H501O"_s, false);

    // The M stands for the digit 1, and the control is computed on the letter as written: at
    // position 15 it is worth 18 instead of 0, so the sum goes from 118 to 136, and 136 mod 26 is
    // 6, G. The base code carries its own control, O, not G.
    valido("omocodice in posizione 15", u"RSSMRA85T10H50MG"_s, u'G', u"RSSMRA85T10H501O"_s, true);
    valido("omocodice da 13 a 15", u"RSSMRA85T10HRLMM"_s, u'M', u"RSSMRA85T10H501O"_s, true);
    valido("omocodice in sette posizioni", u"RSSMRAURTMLHRLMJ"_s, u'J', u"RSSMRA85T10H501O"_s,
           true);
    valido("omocodice solo in posizione 7", u"RSSMRAU5T10H501L"_s, u'L', u"RSSMRA85T10H501O"_s,
           true);
    valido("omocodice di donna", u"DRCNNA01A45A0LMI"_s, u'I', u"DRCNNA01A45A001F"_s, true);
    valido("omocodice sul giorno", u"DRCNNA01AQRA001M"_s, u'M', u"DRCNNA01A45A001F"_s, true);
    valido("omocodice in sette posizioni, giorno 31", u"BNCGFRTNAPMFNLRD"_s, u'D',
           u"BNCGFR72A31F205W"_s, true);
    valido("omocodice minuscolo", u"rssmra90c05h50mf"_s, u'F', u"RSSMRA90C05H501N"_s, true);

    controlloErrato("controllo errato, uomo", u"RSSMRA85T10H501A"_s, u'O', u"A"_s);
    controlloErrato("controllo errato, giorno di una cifra", u"RSSMRA90C05H501O"_s, u'N', u"O"_s);
    controlloErrato("controllo errato, donna", u"DRCNNA01A45A001G"_s, u'F', u"G"_s);
    controlloErrato("controllo errato, giorno 31", u"BNCGFR72A31F205X"_s, u'W', u"X"_s);
    // O is right for the base code, but the control must match the text as written, which gives G.
    controlloErrato("omocodice col controllo del codice base", u"RSSMRA85T10H50MO"_s, u'G', u"O"_s);
    controlloErrato("omocodice in sette posizioni, controllo errato", u"RSSMRAURTMLHRLMO"_s, u'J',
                    u"O"_s);
    // The message quotes the character after conversion to capitals: a is reported as A.
    controlloErrato("controllo minuscolo errato", u"rssmra85t10h501a"_s, u'O', u"A"_s);
    // Position 16 has no "must be a letter" error of its own: whatever stands there is simply
    // compared with the expected character.
    controlloErrato("cifra al posto del controllo", u"RSSMRA85T10H5010"_s, u'O', u"0"_s);
    controlloErrato("emoji al posto del controllo", u"RSSMRA85T10H501😀"_s, u'O', u"😀"_s);

    rifiutato("vuoto", QString(), u"Il codice deve avere 16 caratteri: ne ha 0."_s);
    rifiutato("solo spazi", u"    "_s, u"Il codice deve avere 16 caratteri: ne ha 0."_s);
    rifiutato("corto", u"RSSMRA85T10H501"_s, u"Il codice deve avere 16 caratteri: ne ha 15."_s);
    rifiutato("lungo", u"RSSMRA85T10H501OX"_s, u"Il codice deve avere 16 caratteri: ne ha 17."_s);
    // Spazi e trattini interni sono quelli di chi scrive il codice a gruppi; altri caratteri
    // bianchi, dentro, restano caratteri del codice.
    rifiutato("tabulazione interna", u"RSSMRA\t85T10H501O"_s,
              u"Il codice deve avere 16 caratteri: ne ha 17."_s);
    rifiutato("corto a gruppi", u"RSS MRA 85T10 H501"_s,
              u"Il codice deve avere 16 caratteri: ne ha 15."_s);
    rifiutato("solo trattini", u"- -"_s, u"Il codice deve avere 16 caratteri: ne ha 0."_s);
    // The emoji takes two UTF-16 units, so QString::size() would give 16 here and let the length
    // check pass. The length has to be counted in code points: 14 plus 1.
    rifiutato("emoji conta un carattere", u"RSSMRA85T10H50😀"_s,
              u"Il codice deve avere 16 caratteri: ne ha 15."_s);
    rifiutato("cifra nel cognome", u"R5SMRA85T10H501O"_s,
              u"Il carattere 2 deve essere una lettera."_s);
    // À is a letter for Unicode, so a test such as QChar::isLetter() would accept it; only plain A
    // to Z will do.
    rifiutato("lettera accentata", u"ÀSSMRA85T10H501O"_s,
              u"Il carattere 1 deve essere una lettera."_s);
    rifiutato("cifra nel luogo", u"RSSMRA85T109501O"_s,
              u"Il carattere 12 deve essere una lettera."_s);
    rifiutato("lettera non di omocodia nell'anno", u"RSSMRAA5T10H501O"_s,
              u"Il carattere 7 deve essere una cifra."_s);
    rifiutato("lettera non di omocodia nel giorno", u"RSSMRA85TA0H501O"_s,
              u"Il carattere 10 deve essere una cifra."_s);
    rifiutato("lettera O al posto dello zero", u"RSSMRA85T10H50OO"_s,
              u"Il carattere 15 deve essere una cifra."_s);
    // The full-width 8 is a digit for QChar::isDigit(), yet it must be refused.
    rifiutato("cifra a tutta larghezza", u"RSSMRA８5T10H501O"_s,
              u"Il carattere 7 deve essere una cifra."_s);
    // U+1004C finisce in 0x004C, cioè "L": non deve passare per una lettera di omocodia.
    rifiutato("carattere oltre U+FFFF", u"RSSMRA\U0001004C5T10H501O"_s,
              u"Il carattere 7 deve essere una cifra."_s);
    // F is a letter but stands for no month. A digit in the same place, in the next row, gets the
    // same message.
    rifiutato("lettera fuori dai mesi", u"RSSMRA85F10H501O"_s,
              u"Il carattere 9 deve essere una lettera del mese."_s);
    rifiutato("cifra al posto del mese", u"RSSMRA85910H501O"_s,
              u"Il carattere 9 deve essere una lettera del mese."_s);
    // These four rows sit just outside the accepted ranges, 01 to 31 and 41 to 71; the valid rows
    // above cover the four limits themselves.
    rifiutato("giorno 00", u"RSSMRA85T00H501O"_s, u"Il giorno di nascita (00) non è valido."_s);
    rifiutato("giorno 32", u"RSSMRA85T32H501O"_s, u"Il giorno di nascita (32) non è valido."_s);
    rifiutato("giorno 40", u"RSSMRA85T40H501O"_s, u"Il giorno di nascita (40) non è valido."_s);
    rifiutato("giorno 72", u"RSSMRA85T72H501O"_s, u"Il giorno di nascita (72) non è valido."_s);
    // P stands for 3, so P2 is read as 32 before the range check, and the message shows the
    // decoded digits.
    rifiutato("giorno 32 in omocodia", u"RSSMRA85TP2H501O"_s,
              u"Il giorno di nascita (32) non è valido."_s);
    // Position 2, the month, the day and the control are all wrong here; only the leftmost error
    // is reported.
    rifiutato("primo errore da sinistra", u"R5SMRA85F32H501A"_s,
              u"Il carattere 2 deve essere una lettera."_s);
}

void TestVerifica::verifica()
{
    QFETCH(QString, testo);
    QFETCH(QString, motivo);
    QFETCH(QString, controllo);
    QFETCH(bool, omocodice);
    QFETCH(QString, codiceBase);

    const Verifica esito = verificaCodice(testo);
    QCOMPARE(esito.valido, motivo.isEmpty());
    QCOMPARE(esito.motivo, motivo);
    // front() must not be called on an empty string, so an empty column is turned into the null
    // QChar first.
    QCOMPARE(esito.controlloAtteso, controllo.isEmpty() ? QChar() : controllo.front());
    QCOMPARE(esito.omocodice, omocodice);
    QCOMPARE(esito.codiceBase, codiceBase);
}

void TestVerifica::dati_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QChar>("sesso");
    QTest::addColumn<int>("giorno");
    QTest::addColumn<int>("mese");
    // The year stays a two-character string: the leading zero of 01 is kept and no century is
    // implied.
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("codiceCatastale");

    QTest::newRow("uomo") << u"RSSMRA85T10H501O"_s << QChar(u'M') << 10 << 12 << u"85"_s
                          << u"H501"_s;
    QTest::newRow("uomo di marzo")
        << u"RSSMRA90C05H501N"_s << QChar(u'M') << 5 << 3 << u"90"_s << u"H501"_s;
    // Women have 40 added to the day of birth: 45 gives day 5 and sex F.
    QTest::newRow("donna") << u"DRCNNA01A45A001F"_s << QChar(u'F') << 5 << 1 << u"01"_s
                           << u"A001"_s;
    QTest::newRow("uomo, giorno 31")
        << u"BNCGFR72A31F205W"_s << QChar(u'M') << 31 << 1 << u"72"_s << u"F205"_s;
    QTest::newRow("donna, giorno 71")
        << u"RSSMRA85T71H501T"_s << QChar(u'F') << 31 << 12 << u"85"_s << u"H501"_s;
    QTest::newRow("donna, omocodia sul giorno")
        << u"DRCNNA01AQRA001M"_s << QChar(u'F') << 5 << 1 << u"01"_s << u"A001"_s;
    QTest::newRow("omocodia sul luogo")
        << u"RSSMRA85T10HRLMM"_s << QChar(u'M') << 10 << 12 << u"85"_s << u"H501"_s;
    // Every field is read after decoding: TN is 72, PM is 31 and NLR is 205, so the place is F205
    // and not FNLR.
    QTest::newRow("omocodia in sette posizioni")
        << u"BNCGFRTNAPMFNLRD"_s << QChar(u'M') << 31 << 1 << u"72"_s << u"F205"_s;
}

void TestVerifica::dati()
{
    QFETCH(QString, testo);
    QFETCH(QChar, sesso);
    QFETCH(int, giorno);
    QFETCH(int, mese);
    QFETCH(QString, anno);
    QFETCH(QString, codiceCatastale);

    const Verifica esito = verificaCodice(testo);
    // Checked first so that a refused code fails with the checker's own reason rather than with a
    // puzzling mismatch in the fields below.
    QVERIFY2(esito.valido, qPrintable(esito.motivo));
    QCOMPARE(esito.sesso, sesso);
    QCOMPARE(esito.giorno, giorno);
    QCOMPARE(esito.mese, mese);
    QCOMPARE(esito.anno, anno);
    QCOMPARE(esito.codiceCatastale, codiceCatastale);
}

// Undici caratteri: il codice numerico, con la cifra di controllo della partita IVA.
void TestVerifica::numerico_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("motivo");
    // A QChar here, not a QString as in verifica_data, because QTEST compares the column directly
    // with controlloAtteso and the types must match.
    QTest::addColumn<QChar>("controllo"); // nullo se la verifica non ci arriva

    // Dispari 6+4+2+2+0 = 14, pari 2+9+5+9+0 = 25 (18 e 14 meno 9): 39, e 1 porta a 40.
    QTest::newRow("valido") << u"61492729001"_s << true << QString() << QChar(u'1');
    QTest::newRow("a gruppi e tra spazi")
        << u" 614 927 290-01 "_s << true << QString() << QChar(u'1');
    // Dispari 1+3+5+7+9 = 25, pari 4+8+3+7+0 = 22: 47, e 3 porta a 50.
    QTest::newRow("altro valido") << u"12345678903"_s << true << QString() << QChar(u'3');
    // The sum is 0, already a multiple of ten, so the control digit must come out as 0 and not 10.
    QTest::newRow("tutti zeri") << u"00000000000"_s << true << QString() << QChar(u'0');
    QTest::newRow("cifra di controllo errata")
        << u"61492729002"_s << false
        << u"Codice numerico di 11 cifre: il carattere di controllo dovrebbe essere 1, non 2."_s
        << QChar(u'1');
    // The ninth digit goes from 0 to 1: the odd sum becomes 15, the total 40, and the expected
    // control drops to 0.
    QTest::newRow("una cifra scambiata")
        << u"61492729101"_s << false
        << u"Codice numerico di 11 cifre: il carattere di controllo dovrebbe essere 0, non 1."_s
        << QChar(u'0');
    QTest::newRow("lettera in mezzo")
        << u"614927A9001"_s << false
        << u"Il carattere 7 deve essere una cifra: un codice di 11 caratteri è fatto di sole "
           "cifre."_s
        << QChar();
    // Unlike position 16 of the long code, the control position must itself be a digit here, and
    // the error comes before any control is computed.
    QTest::newRow("lettera in fondo")
        << u"6149272900A"_s << false
        << u"Il carattere 11 deve essere una cifra: un codice di 11 caratteri è fatto di sole "
           "cifre."_s
        << QChar();
    // Con una lettera in testa è un codice fiscale a metà.
    QTest::newRow("undici caratteri da una lettera")
        << u"RSSMRA85T10"_s << false << u"Il codice deve avere 16 caratteri: ne ha 11."_s
        << QChar();
    // Digits alone do not select the numeric rules: with any length other than 11 the message asks
    // for 16 characters.
    QTest::newRow("dieci cifre") << u"6149272900"_s << false
                                 << u"Il codice deve avere 16 caratteri: ne ha 10."_s << QChar();
    QTest::newRow("dodici cifre") << u"614927290011"_s << false
                                  << u"Il codice deve avere 16 caratteri: ne ha 12."_s << QChar();
}

void TestVerifica::numerico()
{
    QFETCH(QString, testo);
    QFETCH(bool, valido);

    const Verifica esito = verificaCodice(testo);
    QCOMPARE(esito.valido, valido);
    // The numeric flag is set only on success: a code of 11 digits with a wrong control must leave
    // it false.
    QCOMPARE(esito.numerico, valido);
    // QTEST fetches the named column by itself, which is why these two have no QFETCH above.
    QTEST(esito.motivo, "motivo");
    QTEST(esito.controlloAtteso, "controllo");
    QVERIFY(!esito.omocodice);
    QVERIFY(esito.codiceBase.isEmpty());
}

// No application object is created, since these tests need no event loop. The .moc include that
// follows is required because the Q_OBJECT class is declared in a .cpp.
QTEST_APPLESS_MAIN(TestVerifica)
#include "tst_verifica.moc"
