/*
 * Checks how `leggiCodice` turns the text of an Italian tax code into the lines shown to the user:
 * outcome, sex, birth, year, place, homocode note and validity of the place. Two data-driven tests
 * share one small table of places, filled once before either runs. The first passes no known
 * places, so its results rest on the code and the table alone. The second adds places with their
 * periods of existence and looks at how the birth date fits them. Each row carries its own
 * "today", because the two-digit year can only be read against a date.
 */
#include "archivio/tabcomuni.h"
#include "codice/lettura.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLettura : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the data-driven ones, so every row reads the same
    // filled table.
    void initTestCase();
    // Qt Test pairs a slot with the one of the same name plus `_data`: that one builds the rows,
    // then the plain one runs once for each row.
    void lettura_data();
    void lettura();
    void validita_data();
    void validita();

private:
    // Filled in `initTestCase` and only read afterwards; a test that changed it would alter the
    // rows that run later.
    TabComuni tabComuni;
};

namespace {

// Un codice valido e le righe che deve dare.
void valido(const char* nome, const QString& testo, QDate oggi, const QString& sesso,
            const QString& nascita, const QString& anno, const QString& luogo,
            const QString& omocodia)
{
    // The values are streamed by position, so their order and types must match the `addColumn`
    // calls of `lettura_data`: text, date, validity, outcome, then the five data lines. A new
    // column there needs a new value here and in `rifiutato`.
    QTest::newRow(nome) << testo << oggi << true << u"Codice fiscale valido."_s << sesso << nascita
                        << anno << luogo << omocodia;
}

// Un codice rifiutato: le righe dei dati restano vuote.
void rifiutato(const char* nome, const QString& testo, QDate oggi, const QString& motivo)
{
    // The five empty strings stand for sex, birth, year, place and homocode note: a rejected code
    // is expected to show none of them, even when some parts could be read.
    QTest::newRow(nome) << testo << oggi << false << motivo << QString() << QString() << QString()
                        << QString() << QString();
}

// A fixed date keeps the expected years from changing with the clock: in 2025 the digits 85 can
// only mean 1985, while 01 means 1901 or 2001.
const QDate oggi{2025, 6, 1};
const QString nonOmocodice = u"Non è un omocodice."_s;

} // namespace

void TestLettura::initTestCase()
{
    tabComuni.aggiungi(RecComune::daTesti({u"058091"_s, u"ROMA"_s, u"RM"_s, u"ROMA"_s, u"LAZIO"_s,
                                           u"06"_s, u"00118"_s, u"H501"_s, u"2748109"_s}));
    tabComuni.aggiungi(RecComune::daTesti(
        {u"999110"_s, u"FRANCIA"_s, u"EE"_s, u"ESTERO"_s, u"ESTERO"_s, {}, {}, u"Z110"_s, {}}));
    // Una seconda riga con lo stesso codice: vale la prima.
    tabComuni.aggiungi(RecComune::daTesti({u"000000"_s,
                                           u"ROMA VECCHIA"_s,
                                           u"XX"_s,
                                           u"NESSUNA"_s,
                                           u"NESSUNA"_s,
                                           {},
                                           {},
                                           u"H501"_s,
                                           {}}));
    // Three rows, not two: the table keeps the second H501 instead of dropping it, so the lookup
    // really has a duplicate to choose from.
    QCOMPARE(tabComuni.numComuni(), 3);
}

void TestLettura::lettura_data()
{
    // The names given here are the keys used by `QFETCH` and `QTEST` in `lettura`; a mismatch in
    // name or type shows up only when the test runs.
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("sesso");
    QTest::addColumn<QString>("nascita");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("omocodia");

    // Base case for the sums below. Odd positions: R8 S12 R8 8=19 T14 0=1 5=13 1=0, total 75;
    // even: S18 M12 A0 5 1 H7 0, total 43. 75 + 43 = 118, remainder 14 when divided by 26: O.
    valido("uomo a Roma", u"RSSMRA85T10H501O"_s, oggi, u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
           u"ROMA (RM)"_s, nonOmocodice);
    // Il primo del mese si scrive «1º».
    valido("nato il primo del mese", u"RSSMRA85A01H501Z"_s, oggi, u"maschio"_s, u"1º gennaio"_s,
           u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
    // A woman's day is written with 40 added, so 41 is the 1st and still takes the ordinal form.
    valido("nata il primo del mese", u"RSSMRA85A41H501D"_s, oggi, u"femmina"_s, u"1º gennaio"_s,
           u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
    valido("minuscole e spazi attorno", u"  rssmra85t10h501o "_s, oggi, u"maschio"_s,
           u"10 dicembre"_s, u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
    // A001 is not in the table, yet the code stays valid: a missing place changes only the place
    // line. Day 45 is 5 + 40.
    valido("donna, luogo assente", u"DRCNNA01A45A001F"_s, oggi, u"femmina"_s, u"5 gennaio"_s,
           u"1901 o 2001"_s, u"non presente in archivio"_s, nonOmocodice);
    // Controllo: dispari R8 S12 R8 8=19 T14 0=1 1=0 0=1, pari S18 M12 A0 5 1 Z25 1;
    // 63 + 62 = 125, resto 21: V.
    valido("nato in Francia", u"RSSMRA85T10Z110V"_s, oggi, u"maschio"_s, u"10 dicembre"_s,
           u"1985"_s, u"FRANCIA (stato estero)"_s, nonOmocodice);
    // In posizione 15 M al posto di 1: dispari 75 - 0 + 18 = 93, pari 43; 136, resto 6: G.
    valido("omocodice su Roma", u"RSSMRA85T10H50MG"_s, oggi, u"maschio"_s, u"10 dicembre"_s,
           u"1985"_s, u"ROMA (RM)"_s, u"Omocodice del codice RSSMRA85T10H501O."_s);
    // In posizione 15 L al posto di 0: dispari 63 - 1 + 4 = 66, pari 62; 128, resto 24: Y.
    valido("omocodice su stato estero", u"RSSMRA85T10Z11LY"_s, oggi, u"maschio"_s, u"10 dicembre"_s,
           u"1985"_s, u"FRANCIA (stato estero)"_s, u"Omocodice del codice RSSMRA85T10Z110V."_s);
    // U al posto di 8 (dispari 16 invece di 19), R al posto di 5 (pari 17 invece di 5):
    // 72 + 55 = 127, resto 23: X.
    valido("omocodice sull'anno", u"RSSMRAURT10H501X"_s, oggi, u"maschio"_s, u"10 dicembre"_s,
           u"1985"_s, u"ROMA (RM)"_s, u"Omocodice del codice RSSMRA85T10H501O."_s);

    // Anno 25: dispari 75 - 19 + 5 = 61, pari 43; 104, resto 0: A.
    valido("anno 25 quando il 2025 è arrivato", u"RSSMRA25T10H501A"_s, QDate(2025, 1, 1),
           u"maschio"_s, u"10 dicembre"_s, u"1925 o 2025"_s, u"ROMA (RM)"_s, nonOmocodice);
    // One day earlier than in the row above, 2025 drops out. That row accepts 10 December 2025 on
    // 1 January 2025, so it is the year that is compared with today, not the whole birth date.
    valido("anno 25 prima del 2025", u"RSSMRA25T10H501A"_s, QDate(2024, 12, 31), u"maschio"_s,
           u"10 dicembre"_s, u"1925"_s, u"ROMA (RM)"_s, nonOmocodice);
    // The same limit at the turn of the century: on the last day of 2000 the digits 01 leave only
    // 1901.
    valido("anno 01 prima del 2001", u"DRCNNA01A45A001F"_s, QDate(2000, 12, 31), u"femmina"_s,
           u"5 gennaio"_s, u"1901"_s, u"non presente in archivio"_s, nonOmocodice);

    // 29 febbraio del 00: dispari 8+12+8+1+0+21+13+0 = 63, pari 18+12+0+0+2+7+0 = 39;
    // 102, resto 24: Y. Il 1900 non è bisestile, il 2000 sì.
    valido("29 febbraio solo nel 2000", u"RSSMRA00B29H501Y"_s, oggi, u"maschio"_s, u"29 febbraio"_s,
           u"2000"_s, u"ROMA (RM)"_s, nonOmocodice);
    // 29 febbraio dell'85: dispari 81, pari 44; 125, resto 21: V.
    rifiutato("29 febbraio in anno non bisestile", u"RSSMRA85B29H501V"_s, oggi,
              u"Il 29 febbraio non esiste nel 1985."_s);
    // 29 febbraio dell'01: dispari 63, pari 40; 103, resto 25: Z.
    rifiutato("29 febbraio in due anni non bisestili", u"RSSMRA01B29H501Z"_s, oggi,
              u"Il 29 febbraio non esiste né nel 1901 né nel 2001."_s);
    // 31 febbraio: dispari 60, pari 45; 105, resto 1: B.
    rifiutato("31 febbraio", u"RSSMRA85B31H501B"_s, oggi,
              u"Il giorno di nascita (31) non esiste in febbraio."_s);

    rifiutato("controllo errato", u"RSSMRA85T10H501A"_s, oggi,
              u"Il carattere di controllo dovrebbe essere O, non A."_s);
    // The control character is computed on the characters as written, with M in position 15, and
    // not on the digits they replace: the base code's O no longer fits.
    rifiutato("omocodice col controllo del codice base", u"RSSMRA85T10H50MO"_s, oggi,
              u"Il carattere di controllo dovrebbe essere G, non O."_s);
    // With 9 in place of T the sum also changes (75 - 14 + 21 = 82, plus 43 is 125, remainder 21:
    // V), so O is wrong too. The expected message is the one about the misplaced character, which
    // must win over the control one.
    rifiutato("mese non valido", u"RSSMRA85910H501O"_s, oggi,
              u"Il carattere 9 deve essere una lettera del mese."_s);
    rifiutato("troppo corto", u"RSSMRA85"_s, oggi,
              u"Il codice deve avere 16 caratteri: ne ha 8."_s);

    // Un codice numerico dice solo se è ben scritto: non porta dati di nascita.
    QTest::newRow("codice numerico")
        << u"61492729001"_s << oggi << true
        << u"Codice numerico di 11 cifre (provvisorio o di un soggetto diverso da una persona "
           "fisica): carattere di controllo corretto."_s
        << QString() << QString() << QString() << QString() << QString();
    // Check on the first ten digits: odd positions 6+4+2+2+0 = 14; even ones doubled, less 9 when
    // above 9, 2+9+5+9+0 = 25. The sum is 39, and 1 is missing to reach 40.
    rifiutato(
        "codice numerico con la cifra di controllo errata", u"61492729002"_s, oggi,
        u"Codice numerico di 11 cifre: il carattere di controllo dovrebbe essere 1, non 2."_s);

    // Niente da dire finché non si scrive nulla.
    QTest::newRow("vuoto") << QString() << oggi << false << QString() << QString() << QString()
                           << QString() << QString() << QString();
    // Spaces alone count as nothing written: not valid, but with an empty outcome, unlike a
    // rejected code, which gives a reason.
    QTest::newRow("solo spazi") << u"   "_s << oggi << false << QString() << QString() << QString()
                                << QString() << QString() << QString();
}

void TestLettura::lettura()
{
    QFETCH(QString, testo);
    // This local `oggi` hides the constant of the same name, so the date used is the row's own.
    QFETCH(QDate, oggi);

    // An empty `LuoghiNoti` means no periods to compare with; the validity line is left to the
    // other test.
    const LetturaCodice lettura = leggiCodice(testo, tabComuni, Successioni(LuoghiNoti()), oggi);
    // `QTEST` compares with the column of that name and leaves the function at the first
    // difference, so a failing row reports only its first wrong line.
    QTEST(lettura.valido, "valido");
    QTEST(lettura.esito, "esito");
    QTEST(lettura.sesso, "sesso");
    QTEST(lettura.nascita, "nascita");
    QTEST(lettura.anno, "anno");
    QTEST(lettura.luogo, "luogo");
    QTEST(lettura.omocodia, "omocodia");
}

namespace {

// I luoghi noti, scritti qui come li darebbe la tabella fornita.
LuoghiNoti luoghiNoti()
{
    using Periodi = QList<Periodo>;
    const auto luogo = [](const char* comune, const char* sigla, const char* istat,
                          const Periodi& periodi) {
        return LuogoNoto{QString::fromUtf8(comune),
                         QString::fromUtf8(sigla),
                         QString::fromUtf8(istat),
                         {periodi}};
    };
    // Each period is a first and a last day, both included. An empty last day means still in
    // force, an empty first day an unknown start, and both empty no dates at all. Places with two
    // periods did not exist in between. Apart from H501, none of these codes is in `tabComuni`, so
    // their names can only come from here.
    return {
        {u"H501"_s, luogo("ROMA CAPITALE", "RM", "058091", {{{1871, 2, 3}, {}}})},
        {u"H579"_s,
         luogo("ROSSANO (FINO AL 2018)", "CS", "078108", {{{1861, 3, 17}, {2018, 3, 30}}})},
        {u"M403"_s, luogo("CORIGLIANO-ROSSANO", "CS", "078157", {{{2018, 3, 31}, {}}})},
        {u"Z135"_s, luogo("URSS (FINO AL 1991)", "EE", "", {{{}, {1991, 12, 25}}})},
        {u"Z111"_s, luogo("GERMANIA EST (FINO AL 1990)", "EE", "", {{{}, {1990, 10, 2}}})},
        {u"Z221"_s, luogo("HONG KONG", "EE", "", {{{}, {}}})},
        {u"M436"_s, luogo("SOVIZZO", "VI", "024128", {{{2024, 1, 22}, {}}})},
        {u"L201"_s, luogo("TONADICO (FINO AL 2015)", "TN", "022201",
                          {{{1920, 10, 16}, {1927, 12, 31}}, {{1947, 1, 1}, {2015, 12, 31}}})},
        {u"M350"_s, luogo("PRIMIERO SAN M. DI CASTROZZA", "TN", "022245", {{{2016, 1, 1}, {}}})},
        {u"E667"_s,
         luogo("LONATO (FINO AL 2007)", "BS", "017092", {{{1861, 3, 17}, {2007, 11, 1}}})},
        {u"M312"_s, luogo("LONATO DEL GARDA", "BS", "017092", {{{2007, 11, 2}, {}}})},
        {u"C967"_s, luogo("CONTARINA (FINO AL 1994)", "RO", "029016",
                          {{{1873, 4, 10}, {1929, 1, 13}}, {{1938, 2, 10}, {1994, 12, 31}}})},
        {u"M297"_s, luogo("FIUMICINO", "RM", "058120", {{{1992, 3, 6}, {}}})},
        {u"M432"_s, luogo("MISILISCEMI", "TP", "081025", {{{2021, 2, 20}, {}}})},
        {u"G027"_s,
         luogo("OLGIATE CALCO (FINO AL 1953)", "CO", "013166", {{{1928, 2, 21}, {1953, 9, 12}}})},
        {u"A007"_s,
         luogo("ABBASANTA", "OR", "095001", {{{1861, 3, 17}, {1927, 7, 27}}, {{1934, 11, 2}, {}}})},
    };
}

} // namespace

void TestLettura::validita_data()
{
    // There is no validity column: every row here holds a well-formed code, and `validita`
    // requires that directly.
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("validita");

    // The two outcomes differ only in the place: the second is expected when none of the possible
    // birth years suits it. Inside this function the name hides the helper `valido`, so the rows
    // are added with `newRow`.
    const QString valido = u"Codice fiscale valido."_s;
    const QString daControllare = u"Codice fiscale valido nella forma; luogo da controllare."_s;
    // Il nome viene dall'archivio anche quando i luoghi noti ne hanno un altro.
    QTest::newRow("in vigore, nome dall'archivio")
        << u"RSSMRA85T10H501O"_s << oggi << valido << u"ROMA (RM)"_s
        << u"in vigore dal 3 febbraio 1871"_s;
    // The last day is included: 30 March 2018 brings no remark, while the next row, one day later,
    // does.
    QTest::newRow("ROSSANO l'ultimo giorno")
        << u"RSSMRA18C30H579T"_s << oggi << valido << u"ROSSANO (FINO AL 2018) (CS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 30 marzo 2018"_s;
    // Il 31 marzo 2018 non va, il 31 marzo 1918 sì.
    QTest::newRow("ROSSANO il giorno dopo")
        << u"RSSMRA18C31H579S"_s << oggi << valido << u"ROSSANO (FINO AL 2018) (CS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 30 marzo 2018. Il comune ROSSANO non "
           "esisteva più il 31 marzo 2018: il codice vale per un nato nel 1918."_s;
    // Here 95 can only be 1995, one day past the end, and there is no other century to fall back
    // on as there was for ROSSANO.
    QTest::newRow("CONTARINA il giorno dopo")
        << u"RSSMRA95A01C967B"_s << oggi << daControllare << u"CONTARINA (FINO AL 1994) (RO)"_s
        << u"comune soppresso: valido dal 10 aprile 1873 al 13 gennaio 1929 e dal 10 febbraio "
           "1938 al 31 dicembre 1994. Il comune CONTARINA non esisteva più il 1º gennaio 1995."_s;
    // 18 is 1918 or 2018. Only 31 March 2018, the first day, falls within the period, and that is
    // enough: no remark about 1918.
    QTest::newRow("CORIGLIANO-ROSSANO il primo giorno")
        << u"RSSMRA18C31M403Y"_s << oggi << valido << u"CORIGLIANO-ROSSANO (CS)"_s
        << u"in vigore dal 31 marzo 2018"_s;
    // Neither 1918 nor 2018 reaches the first day. The place suggested is the one whose period
    // ends on this very 30 March 2018.
    QTest::newRow("CORIGLIANO-ROSSANO il giorno prima")
        << u"RSSMRA18C30M403Z"_s << oggi << daControllare << u"CORIGLIANO-ROSSANO (CS)"_s
        << u"in vigore dal 31 marzo 2018. Il comune CORIGLIANO-ROSSANO esiste dal 2018: un codice "
           "attribuito prima di allora usa il comune di allora, ROSSANO (H579)."_s;
    // With today in 2020 the digits 25 leave only 1925, inside the first period; with the usual
    // date 2025 would be possible too.
    QTest::newRow("TONADICO nel primo periodo")
        << u"RSSMRA25A01L201H"_s << QDate(2020, 1, 1) << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << u"comune soppresso: valido dal 16 ottobre 1920 al 31 dicembre 1927 e dal 1º gennaio "
           "1947 al 31 dicembre 2015"_s;
    // 1930 falls in the gap between 1927 and 1947. The place was back before 1977, when codes
    // began to be attributed, so the code may use it: valid, with a remark.
    QTest::newRow("TONADICO fra i due periodi")
        << u"RSSMRA30A01L201E"_s << oggi << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << u"comune soppresso: valido dal 16 ottobre 1920 al 31 dicembre 1927 e dal 1º gennaio "
           "1947 al 31 dicembre 2015. Il comune TONADICO esiste di nuovo dal 1947: il codice, "
           "attribuito dal 1977, può usare questo comune o il comune di allora."_s;
    QTest::newRow("TONADICO nel secondo periodo")
        << u"RSSMRA50A01L201K"_s << oggi << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << u"comune soppresso: valido dal 16 ottobre 1920 al 31 dicembre 1927 e dal 1º gennaio "
           "1947 al 31 dicembre 2015"_s;
    // 2016 is after the end and 1916 before the start. The latter is accepted because 1920 comes
    // before 1977, and the remark names the year since two were possible.
    QTest::newRow("TONADICO, 16: il 1916, prima della prima attribuzione")
        << u"RSSMRA16A01L201D"_s << oggi << valido << u"TONADICO (FINO AL 2015) (TN)"_s
        << u"comune soppresso: valido dal 16 ottobre 1920 al 31 dicembre 1927 e dal 1º gennaio "
           "1947 al 31 dicembre 2015. Il comune TONADICO esiste dal 1920: il codice, attribuito "
           "dal 1977, può usare questo comune per un nato nel 1916 o il comune di allora."_s;
    QTest::newRow("LONATO nel 1980")
        << u"RSSMRA80A01E667Q"_s << oggi << valido << u"LONATO (FINO AL 2007) (BS)"_s
        << u"comune soppresso: valido dal 17 marzo 1861 al 1º novembre 2007"_s;
    // Unlike TONADICO, this place starts after 1977, so a code given at birth in 1980 could not
    // use it: the outcome asks for a check and names LONATO, which ended the day before.
    QTest::newRow("LONATO DEL GARDA nel 1980")
        << u"RSSMRA80A01M312Z"_s << oggi << daControllare << u"LONATO DEL GARDA (BS)"_s
        << u"in vigore dal 2 novembre 2007. Il comune LONATO DEL GARDA esiste dal 2007: un codice "
           "attribuito prima di allora usa il comune di allora, LONATO (E667)."_s;
    QTest::newRow("LONATO DEL GARDA nel 2010")
        << u"RSSMRA10A01M312G"_s << oggi << valido << u"LONATO DEL GARDA (BS)"_s
        << u"in vigore dal 2 novembre 2007"_s;
    // The last of the two periods is open, so the text says "in vigore" and not "soppresso", and
    // the second range has no end.
    QTest::newRow("ABBASANTA nel 1950")
        << u"RSSMRA50A01A007M"_s << oggi << valido << u"ABBASANTA (OR)"_s
        << u"in vigore dal 17 marzo 1861 al 27 luglio 1927 e dal 2 novembre 1934"_s;
    // No earlier place is known for this one, so the remark closes without a name or code.
    QTest::newRow("FIUMICINO nel 1985")
        << u"RSSMRA85A01M297W"_s << oggi << daControllare << u"FIUMICINO (RM)"_s
        << u"in vigore dal 6 marzo 1992. Il comune FIUMICINO esiste dal 1992: un codice "
           "attribuito prima di allora usa il comune di allora."_s;
    // With no first day the text gives only the end, and a place of the foreign kind is called
    // "stato" instead of "comune".
    QTest::newRow("GERMANIA EST il 2 ottobre 1990")
        << u"RSSMRA90R02Z111O"_s << oggi << valido
        << u"GERMANIA EST (FINO AL 1990) (stato estero)"_s
        << u"stato non più esistente: valido fino al 2 ottobre 1990"_s;
    QTest::newRow("GERMANIA EST il 3 ottobre 1990")
        << u"RSSMRA90R03Z111Q"_s << oggi << daControllare
        << u"GERMANIA EST (FINO AL 1990) (stato estero)"_s
        << u"stato non più esistente: valido fino al 2 ottobre 1990. Lo stato GERMANIA EST non "
           "esisteva più il 3 ottobre 1990."_s;
    // With neither date the text is reduced to "in vigore". Day 50 is the 10th for a woman.
    QTest::newRow("HONG KONG, in vigore") << u"RSSMRA85T50Z221E"_s << oggi << valido
                                          << u"HONG KONG (stato estero)"_s << u"in vigore"_s;
    // Il 2030 non è ancora arrivato: resta solo il 1930.
    QTest::newRow("non ancora istituito nell'unico anno possibile")
        << u"RSSMRA30A01M436B"_s << oggi << daControllare << u"SOVIZZO (VI)"_s
        << u"in vigore dal 22 gennaio 2024. Il comune SOVIZZO esiste dal 2024: un codice "
           "attribuito prima di allora usa il comune di allora."_s;
    // 26 è il 1926, prima del comune ma prima anche della prima attribuzione, o il 2026, dopo la
    // sua fine: vale la lettura in cui il luogo può stare nel codice.
    QTest::newRow("OLGIATE CALCO, 26: il 1926 prima del comune")
        << u"IWZMMY26L03G027K"_s << QDate(2027, 1, 4) << valido
        << u"OLGIATE CALCO (FINO AL 1953) (CO)"_s
        << u"comune soppresso: valido dal 21 febbraio 1928 al 12 settembre 1953. Il comune "
           "OLGIATE CALCO esiste dal 1928: il codice, attribuito dal 1977, può usare questo comune "
           "per un nato nel 1926 o il comune di allora."_s;
    // Istituito dopo la nascita e dopo il 1977: il codice di allora non poteva usarlo.
    QTest::newRow("MISILISCEMI nel 1999")
        << u"XQMSMP99H14M432O"_s << oggi << daControllare << u"MISILISCEMI (TP)"_s
        << u"in vigore dal 20 febbraio 2021. Il comune MISILISCEMI esiste dal 2021: un codice "
           "attribuito prima di allora usa il comune di allora."_s;
    // A place missing from both sources gives an empty validity line and no request to check:
    // without periods nothing can be contradicted.
    QTest::newRow("sconosciuto a entrambi")
        << u"DRCNNA01A45A000G"_s << oggi << valido << u"non presente in archivio"_s << QString();
}

// La validità del luogo non rende il codice non valido: il codice resta ben formato.
void TestLettura::validita()
{
    QFETCH(QString, testo);
    QFETCH(QDate, oggi);

    // `luoghiNoti()` is the function above, with its filled table; `LuoghiNoti()`, used in
    // `lettura`, is the empty type. Only the initial differs.
    const LetturaCodice lettura = leggiCodice(testo, tabComuni, Successioni(luoghiNoti()), oggi);
    QVERIFY(lettura.valido);
    QTEST(lettura.esito, "esito");
    QTEST(lettura.luogo, "luogo");
    QTEST(lettura.validita, "validita");
}

// This main creates no application object, so the tests cannot rely on an event loop. The `.moc`
// include below is needed because the `Q_OBJECT` class is defined in a source file, not in a
// header.
QTEST_APPLESS_MAIN(TestLettura)
#include "tst_lettura.moc"
