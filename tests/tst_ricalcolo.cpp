/*
 * Checks what calcolaCodice makes of the raw text a person typed: a code, a warning, or nothing
 * while the data is incomplete. Table-driven rows feed each check except the one for changes
 * between calls, which reuses the same objects to see that the answer follows the present table,
 * places and date. A small shared table, filled once before the tests, serves the rows where
 * validity dates play no part. The rows that depend on the birth date build their own table and
 * known places instead. The reading of numeric fields and the note on the two spellings of special
 * letters are checked on their own.
 */
#include "archivio/caricamento.h"
#include "archivio/tabellatsv.h"
#include "codice/ricalcolo.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Azione = Ricalcolo::Azione;
// Qt's metatype system must know the type, because addColumn<DatiPersona> stores the rows as typed
// values and QFETCH reads them back by type.
Q_DECLARE_METATYPE(DatiPersona)

class TestRicalcolo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot by its name, once and before the others. A slot ending in _data is
    // not a test: it fills the rows for the slot with the same name without the suffix.
    void initTestCase();
    void decisione_data();
    void decisione();
    void valore_data();
    void valore();
    void perLaData_data();
    void perLaData();
    void dopoUnCambiamento();
    void dueForme_data();
    void dueForme();

private:
    // Filled in initTestCase and then only read, by decisione and dueForme. A row added there for
    // one of them is seen by the other too.
    TabComuni tab;
    // Il ricalcolo della finestra, con luoghi di cui non si sa la validità: vale la prima riga.
    const Successioni senzaPeriodi{LuoghiNoti()};
    // The current day is an argument of the calculation, so a fixed one keeps the results the same
    // whatever day the tests run.
    const QDate oggiFisso{2026, 6, 1};
};

namespace {

// Puts each text at the index given by its Campo value, so the order of the fields in the record
// does not matter here. The fields not named stay at their default.
RecComune comune(const QString& nome, const QString& sigla, const QString& catastale)
{
    RecComune::Testi testi;
    testi[static_cast<int>(Campo::comune)] = nome;
    testi[static_cast<int>(Campo::sigla)] = sigla;
    testi[static_cast<int>(Campo::codiceCatastale)] = catastale;
    return RecComune::daTesti(testi);
}

// Pads the name with spaces to 30 characters: ROMA gets 26 of them. The tables hold the bare name,
// so the rows that expect a code also prove that the padding does not prevent the match. A longer
// name would not be cut.
QString largo(const QString& nome)
{
    return nome.leftJustified(30, u' ');
}

} // namespace

void TestRicalcolo::initTestCase()
{
    tab.aggiungi(comune("ROMA", "RM", "H501"));
    tab.aggiungi(comune("CALLIANO", "AT", "B418"));
    // The same name as the row above in another province: only the sigla tells the two apart, and
    // this one is reached only by going past the first.
    tab.aggiungi(comune("CALLIANO", "TN", "B419"));
    tab.aggiungi(comune("FRANCIA", "EE", "Z110"));
}

void TestRicalcolo::decisione_data()
{
    // The column names and types must match the QFETCH calls in decisione. The last column holds
    // the code, the warning or an empty text, depending on the action.
    QTest::addColumn<DatiPersona>("dati");
    QTest::addColumn<Azione>("azione");
    QTest::addColumn<QString>("testo");

    // A complete person, from whom the other rows start. The place is padded as largo does it,
    // while the numbers are plain text, as typed.
    const DatiPersona rossi{"ROSSI", "MARIO", "M", "10", "12", "85", "RM", largo("ROMA")};
    const QString giorno = QStringLiteral("Il giorno non è corretto.");
    const QString mese = QStringLiteral("Il mese non è corretto.");
    // Works on a copy of rossi, so a row differs from the complete person only in what its lambda
    // changes and no change reaches the next row.
    auto con = [&](auto modifica) {
        DatiPersona d = rossi;
        modifica(d);
        return d;
    };

    // Traced: RSS and MRA from the names, 85 the year, T for December, 10 the day, H501 for ROMA,
    // and a final check letter.
    QTest::newRow("tutto presente") << rossi << Azione::codice << "RSSMRA85T10H501O";
    QTest::newRow("31 aprile") << con([](DatiPersona& d) { d.giorno = "31", d.mese = "4"; })
                               << Azione::avviso << giorno;
    QTest::newRow("31 novembre") << con([](DatiPersona& d) { d.giorno = "31", d.mese = "11"; })
                                 << Azione::avviso << giorno;
    // A month over 12 is reported as the month, even though 31 would be too many days for several
    // real months.
    QTest::newRow("31 del mese 13")
        << con([](DatiPersona& d) { d.giorno = "31", d.mese = "13"; }) << Azione::avviso << mese;
    QTest::newRow("32 gennaio") << con([](DatiPersona& d) { d.giorno = "32", d.mese = "1"; })
                                << Azione::avviso << giorno;
    QTest::newRow("30 febbraio") << con([](DatiPersona& d) { d.giorno = "30", d.mese = "2"; })
                                 << Azione::avviso << giorno;
    // 1985 is not a leap year, yet a code is given: February accepts 29 whatever the year, and the
    // warning starts at 30, as in the row above.
    QTest::newRow("29 febbraio di ogni anno")
        << con([](DatiPersona& d) { d.giorno = "29", d.mese = "2"; }) << Azione::codice
        << "RSSMRA85B29H501V";
    QTest::newRow("giorno 05 come 5")
        << con([](DatiPersona& d) { d.giorno = "05"; }) << Azione::codice << "RSSMRA85T05H501Z";
    QTest::newRow("giorno 5") << con([](DatiPersona& d) { d.giorno = "5"; }) << Azione::codice
                              << "RSSMRA85T05H501Z";
    // The month reads as 1, because the leading space is skipped and the reading stops at the x.
    // Hence the A of January before day 12.
    QTest::newRow("mese incollato con lettere") << con([](DatiPersona& d) {
        d.mese = " 1x";
        d.giorno = "12";
    }) << Azione::codice << "RSSMRA85A12H501F";
    QTest::newRow("senza sesso") << con([](DatiPersona& d) { d.sesso.clear(); }) << Azione::niente
                                 << QString();
    // A missing field comes before an impossible date: day 35 gives no warning as long as the sex
    // is empty.
    QTest::newRow("senza sesso, data impossibile")
        << con([](DatiPersona& d) { d.sesso.clear(), d.giorno = "35"; }) << Azione::niente
        << QString();
    QTest::newRow("cognome vuoto")
        << con([](DatiPersona& d) { d.cognome.clear(); }) << Azione::niente << QString();
    QTest::newRow("nome vuoto") << con([](DatiPersona& d) { d.nome.clear(); }) << Azione::niente
                                << QString();
    // Not empty, so the calculation goes on, but no letter is left and the surname part becomes
    // XXX. An empty field, as in the rows above, gives nothing instead.
    QTest::newRow("cognome di spazi e apostrofi")
        << con([](DatiPersona& d) { d.cognome = " ' '"; }) << Azione::codice << "XXXMRA85T10H501X";
    QTest::newRow("nome di soli spazi")
        << con([](DatiPersona& d) { d.nome = "   "; }) << Azione::codice << "RSSXXX85T10H501N";
    QTest::newRow("anno di una cifra")
        << con([](DatiPersona& d) { d.anno = "8"; }) << Azione::niente << QString();
    // A zero counts as a number still being typed, not as a mistake: no code and no warning.
    QTest::newRow("giorno 0, poi 5: niente dopo lo 0")
        << con([](DatiPersona& d) { d.giorno = "0"; }) << Azione::niente << QString();
    QTest::newRow("mese 0") << con([](DatiPersona& d) { d.mese = "0"; }) << Azione::niente
                            << QString();
    QTest::newRow("giorno 0, mese 0")
        << con([](DatiPersona& d) { d.giorno = "0", d.mese = "0"; }) << Azione::niente << QString();
    // 32 is too large for every month, so the warning comes even before the month is known. With
    // 31 and month 0, further down, nothing can be said yet.
    QTest::newRow("giorno 32 con mese 0: il giorno")
        << con([](DatiPersona& d) { d.giorno = "32", d.mese = "0"; }) << Azione::avviso << giorno;
    QTest::newRow("giorno 0 con mese 13: il mese")
        << con([](DatiPersona& d) { d.giorno = "0", d.mese = "13"; }) << Azione::avviso << mese;
    QTest::newRow("giorno 31 con mese 0: niente")
        << con([](DatiPersona& d) { d.giorno = "31", d.mese = "0"; }) << Azione::niente
        << QString();
    QTest::newRow("giorno 0 di febbraio: niente")
        << con([](DatiPersona& d) { d.giorno = "0", d.mese = "2"; }) << Azione::niente << QString();
    QTest::newRow("giorno vuoto") << con([](DatiPersona& d) { d.giorno.clear(); }) << Azione::niente
                                  << QString();
    QTest::newRow("nessun comune scelto")
        << con([](DatiPersona& d) { d.comune.clear(); }) << Azione::niente << QString();
    QTest::newRow("comune cancellato nel frattempo")
        << con([](DatiPersona& d) { d.comune = largo("ATLANTIDE"); }) << Azione::niente
        << QString();
    // ROMA stays selected but the table has no ROMA in TN: name and province must both match,
    // otherwise there is no code.
    QTest::newRow("altra provincia, nessun comune")
        << con([](DatiPersona& d) { d.sigla = "TN"; }) << Azione::niente << QString();
    QTest::newRow("CALLIANO di Asti")
        << con([](DatiPersona& d) { d.sigla = "AT", d.comune = largo("CALLIANO"); })
        << Azione::codice << "RSSMRA85T10B418Y";
    QTest::newRow("CALLIANO di Trento, la seconda riga")
        << con([](DatiPersona& d) { d.sigla = "TN", d.comune = largo("CALLIANO"); })
        << Azione::codice << "RSSMRA85T10B419A";
    // For a woman the day is written with 40 added, so 10 becomes 50. MARIA gives MRA just like
    // MARIO, and the foreign country is found as a row with sigla EE.
    QTest::newRow("nata all'estero") << con([](DatiPersona& d) {
        d.nome = "MARIA", d.sesso = "F", d.sigla = "EE", d.comune = largo("FRANCIA");
    }) << Azione::codice << "RSSMRA85T50Z110Z";
}

void TestRicalcolo::decisione()
{
    QFETCH(DatiPersona, dati);
    QFETCH(Azione, azione);
    QFETCH(QString, testo);
    // The note is left at its default, since these places have no known validity from which to
    // draw one.
    const Ricalcolo atteso{azione, testo};
    QCOMPARE(calcolaCodice(dati, tab, senzaPeriodi, oggiFisso), atteso);
}

// The rules for a numeric field: leading spaces are skipped, digits are read up to the first other
// character, and no digits at all gives 0. A sign is not a digit, so -4 gives 0 and not a negative
// number.
void TestRicalcolo::valore_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("valore");
    QTest::newRow("vuoto") << "" << 0;
    QTest::newRow("zero iniziale") << "05" << 5;
    QTest::newRow("spazi iniziali") << "  12" << 12;
    QTest::newRow("cifre poi lettere") << "3a7" << 3;
    QTest::newRow("lettera iniziale") << "a5" << 0;
    QTest::newRow("segno") << "-4" << 0;
    QTest::newRow("punto decimale") << "2.9" << 2;
    QTest::newRow("tabulazione non è uno spazio") << "\t7" << 0;
    // The number does not fit in a 32-bit int: the result stops at 1000000, which is still too
    // large for a day or a month, instead of overflowing.
    QTest::newRow("numero enorme") << "99999999999999" << 1000000;
}

void TestRicalcolo::valore()
{
    QFETCH(QString, testo);
    QFETCH(int, valore);
    QCOMPARE(valoreCampo(testo), valore);
}

namespace {

// Il SOVIZZO del 1866, cessato il 21 gennaio 2024, accanto a quello nato il giorno dopo, come in
// un archivio vecchio aggiornato; LONATO, che il 2 novembre 2007 ha cambiato nome e codice.
TabComuni tabellaPerLaData()
{
    TabComuni t;
    // The old SOVIZZO comes first on purpose: a search that took the first row with the name would
    // give I879 also to those born in 2025.
    t.aggiungi(comune("SOVIZZO", "VI", "I879"));
    t.aggiungi(comune("SOVIZZO", "VI", "M436"));
    t.aggiungi(comune("LONATO DEL GARDA", "BS", "M312"));
    t.aggiungi(comune("LONATO (FINO AL 2007)", "BS", "E667"));
    return t;
}

LuoghiNoti luoghiPerLaData()
{
    // An empty end date means still in force. Both ends belong to the period: I879 ends on 21
    // January 2024 and M436 starts on the 22nd, with no gap and no overlap.
    const auto luogo = [](const char* nome, const char* sigla, const char* istat, QDate dal,
                          QDate al) {
        return LuogoNoto{nome, sigla, istat, {{Periodo{dal, al}}}};
    };
    return {
        {"I879", luogo("SOVIZZO (FINO AL 2024)", "VI", "024103", {1866, 11, 19}, {2024, 1, 21})},
        {"M436", luogo("SOVIZZO", "VI", "024128", {2024, 1, 22}, {})},
        {"E667", luogo("LONATO (FINO AL 2007)", "BS", "017092", {1861, 3, 17}, {2007, 11, 1})},
        {"M312", luogo("LONATO DEL GARDA", "BS", "017092", {2007, 11, 2}, {})},
    };
}

} // namespace

void TestRicalcolo::perLaData_data()
{
    QTest::addColumn<QString>("giorno");
    QTest::addColumn<QString>("mese");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("comune");
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("nota");

    const QDate oggi(2026, 6, 1);
    // With two rows of the same name the note is expected whichever code is chosen. For LONATO it
    // is expected only when the code differs from that of the chosen row.
    const QString sovizzo = "SOVIZZO: per i nati dal 22 gennaio 2024 il codice è M436, prima I879";
    // Prima del comune di oggi, lo stesso comune con il suo codice ISTAT.
    const QString lonato = "LONATO DEL GARDA: per i nati prima del 2 novembre 2007 il codice del "
                           "luogo è E667 (LONATO).";
    // 25 è il 2025: vale il SOVIZZO nuovo, anche se la prima riga è il vecchio.
    QTest::newRow("SOVIZZO, nato nel 2025") << "1"
                                            << "1"
                                            << "25"
                                            << "SOVIZZO"
                                            << "VI" << oggi << "RSSMRA25A01M436E" << sovizzo;
    // Prima del 2025, 25 è il 1925: il SOVIZZO di allora.
    QTest::newRow("SOVIZZO, 25 prima del 2025")
        << "1"
        << "1"
        << "25"
        << "SOVIZZO"
        << "VI" << QDate(2024, 12, 31) << "RSSMRA25A01I879U" << sovizzo;
    QTest::newRow("SOVIZZO, nato nel 2020") << "1"
                                            << "1"
                                            << "20"
                                            << "SOVIZZO"
                                            << "VI" << oggi << "RSSMRA20A01I879P" << sovizzo;
    // This row and the next stand on the two sides of the boundary: the 22nd takes M436, the 21st
    // still I879.
    QTest::newRow("SOVIZZO, il primo giorno del nuovo")
        << "22"
        << "1"
        << "24"
        << "SOVIZZO"
        << "VI" << oggi << "RSSMRA24A22M436K" << sovizzo;
    QTest::newRow("SOVIZZO, l'ultimo giorno del vecchio")
        << "21"
        << "1"
        << "24"
        << "SOVIZZO"
        << "VI" << oggi << "RSSMRA24A21I879V" << sovizzo;
    // Il 29 febbraio 2025 non c'è: senza una data vale la prima riga, senza nota.
    QTest::newRow("SOVIZZO, data che non c'è") << "29"
                                               << "2"
                                               << "25"
                                               << "SOVIZZO"
                                               << "VI" << oggi << "RSSMRA25B29I879Q" << QString();
    // The chosen row has M312, in force only from 2 November 2007. For 1980 the code moves to
    // E667, the earlier place with the same ISTAT code 017092, and the note says so.
    QTest::newRow("LONATO DEL GARDA, nato nel 1980")
        << "1"
        << "1"
        << "80"
        << "LONATO DEL GARDA"
        << "BS" << oggi << "RSSMRA80A01E667Q" << lonato;
    QTest::newRow("LONATO DEL GARDA, nato nel 2010")
        << "1"
        << "1"
        << "10"
        << "LONATO DEL GARDA"
        << "BS" << oggi << "RSSMRA10A01M312G" << QString();
    QTest::newRow("LONATO DEL GARDA, il giorno prima")
        << "1"
        << "11"
        << "07"
        << "LONATO DEL GARDA"
        << "BS" << oggi << "RSSMRA07S01E667Q" << lonato;
    QTest::newRow("LONATO DEL GARDA, il primo giorno")
        << "2"
        << "11"
        << "07"
        << "LONATO DEL GARDA"
        << "BS" << oggi << "RSSMRA07S02M312E" << QString();
}

void TestRicalcolo::perLaData()
{
    QFETCH(QString, giorno);
    QFETCH(QString, mese);
    QFETCH(QString, anno);
    QFETCH(QString, comune);
    QFETCH(QString, sigla);
    QFETCH(QDate, oggi);
    QFETCH(QString, codice);
    QFETCH(QString, nota);

    const DatiPersona dati{"ROSSI", "MARIO", "M", giorno, mese, anno, sigla, largo(comune)};
    // Table and places are built anew for each row, so no row depends on an earlier one. Reusing
    // the same objects is the business of dopoUnCambiamento.
    const Ricalcolo ricalcolo =
        calcolaCodice(dati, tabellaPerLaData(), Successioni(luoghiPerLaData()), oggi);
    QCOMPARE(ricalcolo.azione, Azione::codice);
    QCOMPARE(ricalcolo.testo, codice);
    QCOMPARE(ricalcolo.nota, nota);
}

// Un tasto dopo l'altro con la stessa persona, fra i quali cambiano la tabella, i luoghi noti o la
// data: ogni volta il luogo di adesso, non quello del tasto prima.
void TestRicalcolo::dopoUnCambiamento()
{
    const QDate oggi(2026, 6, 1);
    DatiPersona dati{"ROSSI", "MARIO", "M", "1", "1", "80", "BS", largo("LONATO DEL GARDA")};
    TabComuni tabella = tabellaPerLaData();
    const Successioni luoghi(luoghiPerLaData());
    // Takes the four characters of the place: from RSSMRA80A01E667Q, position 11 gives E667. The
    // capture is by reference, so later changes to dati and tabella count in the next call.
    const auto luogo = [&](const Successioni& s) {
        return calcolaCodice(dati, tabella, s, oggi).testo.mid(11, 4);
    };
    QCOMPARE(luogo(luoghi), u"E667"_s);
    // The same call again, with nothing changed: a repeated calculation must give the same place.
    QCOMPARE(luogo(luoghi), u"E667"_s);

    // LONATO DEL GARDA con un codice di cui non si sa la validità: vale lui.
    tabella.riempiRiga(3, comune("LONATO DEL GARDA", "BS", "M999"));
    QCOMPARE(luogo(luoghi), u"M999"_s);
    // Rows count from 1, so 3 is LONATO DEL GARDA, the third added by tabellaPerLaData. Changing
    // the order there would make this line overwrite another row.
    tabella.riempiRiga(3, comune("LONATO DEL GARDA", "BS", "M312"));
    QCOMPARE(luogo(luoghi), u"E667"_s);

    // Gli stessi luoghi, ma M312 in vigore già nel 1980.
    LuoghiNoti sempre = luoghiPerLaData();
    // The period now covers 1 January 1980, so M312 holds for that date and there is no need to go
    // back to E667.
    sempre["M312"].validita = Validita{{Periodo{QDate(1861, 3, 17), QDate()}}};
    QCOMPARE(luogo(Successioni(sempre)), u"M312"_s);
    // Back to the first places, with the same table and person: the answer must follow the object
    // passed in this call, not the one of the call before.
    QCOMPARE(luogo(luoghi), u"E667"_s);

    // 10 is 2010, after the change of 2007, so the chosen row's own code holds again.
    dati.anno = u"10"_s;
    QCOMPARE(luogo(luoghi), u"M312"_s);
}

void TestRicalcolo::dueForme_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("nota");

    const QString fine = QStringLiteral(": entrambe le forme si trovano nei codici attribuiti.");
    // With ß as SS, WEISS has the consonants W, S, S. With a single S, WEIS has only two and takes
    // the vowel E: WSE.
    QTest::newRow("WEIß") << "WEIß"
                          << "MARIO"
                          << "WSSMRA85T10H501C"
                          << "Con ß scritto S il codice sarebbe WSEMRA85T10H501Z" + fine;
    // OEZ gives Z, then the vowels O and E. OZ has one vowel only, so an X fills the third place:
    // ZOX.
    QTest::newRow("ÖZ") << "ÖZ"
                        << "MARIO"
                        << "ZOEMRA85T10H501W"
                        << "Con Ö scritto O il codice sarebbe ZOXMRA85T10H501M" + fine;
    // Ü conta fra le lettere dell'altra forma anche se lì non cambia nulla.
    QTest::newRow("minuscole, nel cognome e nel nome")
        << "Weiß"
        << "Jürgen"
        << "WSSJGN85T10H501T"
        << "Con ß scritto S e Ü scritto U il codice sarebbe WSEJGN85T10H501Q" + fine;
    QTest::newRow("Œ e Æ") << "ŒUF"
                           << "LÆ"
                           << "FOELAE85T10H501I"
                           << "Con Œ scritto O e Æ scritto A il codice sarebbe FOULAX85T10H501I" +
                                  fine;
    // MUELLER and MULLER both give MLL, the first three consonants. The codes are equal, so no
    // note is expected despite the Ü.
    QTest::newRow("MÜLLER, lo stesso codice") << "MÜLLER"
                                              << "MARIO"
                                              << "MLLMRA85T10H501J" << QString();
    QTest::newRow("senza quelle lettere") << "ROSSI"
                                          << "MARIO"
                                          << "RSSMRA85T10H501O" << QString();
}

// La nota accompagna il codice che il ricalcolo dà.
void TestRicalcolo::dueForme()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, codice);

    const DatiPersona dati{cognome, nome, "M", "10", "12", "85", "RM", largo("ROMA")};
    // The expected value has no note of its own: the one on the two forms comes from notaDueForme,
    // which is given the code just checked here.
    QCOMPARE(calcolaCodice(dati, tab, senzaPeriodi, oggiFisso),
             (Ricalcolo{Azione::codice, codice}));
    QTEST(notaDueForme(dati, codice), "nota");
}

// The main it makes creates no application object. The moc file is included below because the
// class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_APPLESS_MAIN(TestRicalcolo)
#include "tst_ricalcolo.moc"
