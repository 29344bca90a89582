/*
 * Checks the comparison between a written tax code and the data entered for a person, both part by
 * part and in the summary sentence. initTestCase runs once before the rows and fills two stores
 * they share: a small table of places, and a map from place codes to the dates when each was
 * valid. Each row gives the data, a code and the exact texts expected, which confronto sets
 * against the result of confrontaCodice. The outcome depends on the date of birth, because a place
 * may change its code, and on the century given to a year of two digits.
 */
#include "archivio/tabcomuni.h"
#include "codice/confronto.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The dati column and its QFETCH carry a DatiPersona through Qt's meta-type system. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(DatiPersona)

class TestConfronto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void confronto_data();
    void confronto();

private:
    TabComuni tabComuni;
    // Also knows D005, which tabComuni does not have. The messages that name CORIGL. CALABRO
    // therefore depend on this map and not on the table.
    LuoghiNoti luoghi;
};

namespace {

// A fixed day keeps the reading of a two-digit year from changing with the day of the run: here 85
// means 1985, while 20 and 24 mean 2020 and 2024.
const QDate oggi{2025, 6, 1};

// Pads a name with spaces up to thirty characters: CORIGLIANO-ROSSANO has 18 and gets 12 more. The
// comparison must find the place in spite of them. A longer name would not be cut.
QString largo(const QString& nome)
{
    return nome.leftJustified(30, u' ');
}

const QString uguale = u"uguale"_s;
const QString manca = u"manca nei dati inseriti"_s;

} // namespace

void TestConfronto::initTestCase()
{
    // Codice ISTAT, comune, sigla, provincia, regione, prefisso, CAP, codice catastale, abitanti.
    tabComuni.aggiungi(RecComune::daTesti(
        {u"058091"_s, u"ROMA"_s, u"RM"_s, u"ROMA"_s, u"LAZIO"_s, {}, {}, u"H501"_s, {}}));
    // The nine texts go by position, so the empty braces must stay to keep M403 in eighth place.
    tabComuni.aggiungi(RecComune::daTesti({u"078157"_s,
                                           u"CORIGLIANO-ROSSANO"_s,
                                           u"CS"_s,
                                           u"COSENZA"_s,
                                           u"CALABRIA"_s,
                                           {},
                                           {},
                                           u"M403"_s,
                                           {}}));
    // A place that has ended says so in its name. Some messages shorten it to ROSSANO and others
    // keep it whole, so the expected texts below are not interchangeable.
    tabComuni.aggiungi(RecComune::daTesti({QString(),
                                           u"ROSSANO (FINO AL 2018)"_s,
                                           u"CS"_s,
                                           u"COSENZA"_s,
                                           u"CALABRIA"_s,
                                           {},
                                           {},
                                           u"H579"_s,
                                           {}}));
    // Due righe con lo stesso comune e la stessa sigla, come in un archivio vecchio aggiornato.
    for (const QString& codice : {u"I879"_s, u"M436"_s})
        tabComuni.aggiungi(RecComune::daTesti(
            {QString(), u"SOVIZZO"_s, u"VI"_s, u"VICENZA"_s, u"VENETO"_s, {}, {}, codice, {}}));
    // Come li dà l'archivio dei comuni: l'ultimo giorno di ROSSANO e di CORIGLIANO CALABRO è il
    // 30 marzo 2018, il primo di CORIGLIANO-ROSSANO il 31; il primo SOVIZZO vale fino al 21
    // gennaio 2024, l'altro dal giorno dopo.
    const auto luogo = [](const QString& nome, const QString& sigla, const QString& istat,
                          QDate dal, QDate al) {
        // Each place gets a single period here. An end date left empty means that the code is
        // still valid.
        return LuogoNoto{nome, sigla, istat, {{Periodo{dal, al}}}};
    };
    // The key is the place code, so the two SOVIZZO keep separate entries although name and
    // province are the same.
    luoghi = {
        {u"H501"_s, luogo(u"ROMA"_s, u"RM"_s, u"058091"_s, {1871, 2, 3}, {})},
        {u"H579"_s,
         luogo(u"ROSSANO (FINO AL 2018)"_s, u"CS"_s, u"078108"_s, {1861, 3, 17}, {2018, 3, 30})},
        {u"D005"_s, luogo(u"CORIGL. CALABRO (FINO AL 2018)"_s, u"CS"_s, u"078044"_s, {1863, 2, 6},
                          {2018, 3, 30})},
        {u"M403"_s, luogo(u"CORIGLIANO-ROSSANO"_s, u"CS"_s, u"078157"_s, {2018, 3, 31}, {})},
        {u"I879"_s,
         luogo(u"SOVIZZO (FINO AL 2024)"_s, u"VI"_s, u"024103"_s, {1866, 11, 19}, {2024, 1, 21})},
        {u"M436"_s, luogo(u"SOVIZZO"_s, u"VI"_s, u"024128"_s, {2024, 1, 22}, {})},
    };
}

void TestConfronto::confronto_data()
{
    QTest::addColumn<DatiPersona>("dati");
    QTest::addColumn<QString>("codice");
    // Cognome, nome, anno, mese, giorno e sesso, luogo, controllo; vuoto se non si confronta.
    QTest::addColumn<QStringList>("parti");
    QTest::addColumn<QString>("riepilogo");

    // The fields are surname, name, sex, day, month, year, province and place. The code of this
    // person is RSSMRA85T10H501O, and most rows change either the data or the code starting from
    // here.
    const DatiPersona rossi{"ROSSI", "MARIO", "M", "10", "12", "85", "RM", largo("ROMA")};
    // Changes a copy of rossi and returns it, so a row shows only what sets it apart and nothing
    // carries over to the next.
    auto con = [&](auto modifica) {
        DatiPersona d = rossi;
        modifica(d);
        return d;
    };
    const auto coriglianoRossano = [](DatiPersona& d) {
        d.sigla = "CS";
        d.comune = largo("CORIGLIANO-ROSSANO");
    };

    QTest::newRow("uguale") << rossi << u"RSSMRA85T10H501O"_s
                            << QStringList{uguale, uguale, uguale, uguale, uguale, uguale, uguale}
                            << u"Il codice è quello dei dati inseriti."_s;
    // Spaces, hyphens and lower case make no difference: without them this is the code of the row
    // above.
    QTest::newRow("scritto a gruppi, in minuscolo")
        << rossi << u" rss mra 85t10-h501o"_s
        << QStringList{uguale, uguale, uguale, uguale, uguale, uguale, uguale}
        << u"Il codice è quello dei dati inseriti."_s;
    // In an omocodice some digits are replaced by letters; here M stands for the 1 in position 15,
    // counted from 1. In that place 1 is worth 0 and M is worth 18, so the check sum goes from 118
    // to 136, which leaves 6, the letter G. The check letter is judged on the code as written, and
    // the O of the data is only mentioned.
    QTest::newRow("omocodice")
        << rossi << u"RSSMRA85T10H50MG"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"uguale a meno dell'omocodia (posizione 15)"_s,
                       u"giusto per l'omocodice (dai dati O)"_s}
        << u"Il codice è un omocodice di quello dei dati inseriti, RSSMRA85T10H501O."_s;
    // R, L and M stand for 5, 0 and 1. The sum becomes 142, which leaves 12, so the check letter
    // is an M as well. That one is in position 16 and is not among the replaced digits.
    QTest::newRow("omocodice in tre posizioni")
        << rossi << u"RSSMRA85T10HRLMM"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"uguale a meno dell'omocodia (posizioni 13, 14 e 15)"_s,
                       u"giusto per l'omocodice (dai dati O)"_s}
        << u"Il codice è un omocodice di quello dei dati inseriti, RSSMRA85T10H501O."_s;
    // Replaced digits are reported in the part they belong to: U and R for 85 in the year, M and L
    // for 10 in the day. The digits of the place are untouched, so that part stays equal.
    QTest::newRow("omocodice sull'anno e sul giorno")
        << rossi << u"RSSMRAURTMLH501L"_s
        << QStringList{uguale,
                       uguale,
                       u"uguale a meno dell'omocodia (posizioni 7 e 8)"_s,
                       uguale,
                       u"uguale a meno dell'omocodia (posizioni 10 e 11)"_s,
                       uguale,
                       u"giusto per l'omocodice (dai dati O)"_s}
        << u"Il codice è un omocodice di quello dei dati inseriti, RSSMRA85T10H501O."_s;
    // Officially Öz is read as OEZ and gives ZOE. With Ö as a plain O it is read as OZ and gives
    // ZOX, which is accepted as the other form. The check letter must then be the M that fits ZOX,
    // not the W that fits ZOE.
    QTest::newRow("l'altra forma")
        << con([](DatiPersona& d) { d.cognome = "Öz"; }) << u"ZOXMRA85T10H501M"_s
        << QStringList{u"uguale con Ö scritto O, l'altra forma in uso"_s,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"giusto per l'altra forma (dai dati W)"_s}
        << u"Il codice è quello dei dati inseriti, con Ö scritto O."_s;
    QTest::newRow("la forma ufficiale")
        << con([](DatiPersona& d) { d.cognome = "Öz"; }) << u"ZOEMRA85T10H501W"_s
        << QStringList{uguale, uguale, uguale, uguale, uguale, uguale, uguale}
        << u"Il codice è quello dei dati inseriti."_s;
    // In position 3 an S is worth 12 and an O is worth 11, so the sum drops from 118 to 117 and
    // the data give N. The check letter differs only as a result of the surname, and the text says
    // so, but the summary still lists it.
    QTest::newRow("cognome diverso")
        << con([](DatiPersona& d) { d.cognome = "ROSA"; }) << u"RSSMRA85T10H501O"_s
        << QStringList{u"diverso: nel codice RSS, dai dati RSO"_s,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: nel codice O, dai dati N, perché cambiano le parti diverse"_s}
        << u"Il codice differisce dai dati inseriti in: cognome, controllo."_s;
    // A day of 50 is 10 plus the 40 added for a woman, hence the remark about the sex. The 5 in
    // place of the 1 raises the sum by 4 to 122, which leaves 18, the letter S.
    QTest::newRow("sesso") << rossi << u"RSSMRA85T50H501S"_s
                           << QStringList{uguale,
                                          uguale,
                                          uguale,
                                          uguale,
                                          u"diverso: nel codice 50, dai dati 10; il codice è di "
                                          "una donna"_s,
                                          uguale,
                                          u"diverso: nel codice S, dai dati O, perché cambiano "
                                          "le parti diverse"_s}
                           << u"Il codice differisce dai dati inseriti in: giorno e sesso, "
                              "controllo."_s;
    // Chi è nato nel 1985 a CORIGLIANO-ROSSANO era di CORIGLIANO CALABRO o di ROSSANO: i dati non
    // dicono quale, e il codice con uno dei due, o con il comune di oggi, è da controllare.
    const QString coriglianoRossano1985 =
        u"CORIGLIANO-ROSSANO: per i nati prima del 31 marzo 2018 il codice del luogo è D005 "
        "(CORIGL. CALABRO) o H579 (ROSSANO)."_s;
    // Stands between equal and different: the code may be right, but the data do not settle which
    // place applied at birth. The parts to be checked are not listed as differences.
    const QString daControllare =
        u"Il codice corrisponde ai dati inseriti, ma il luogo di nascita è da controllare."_s;
    // Le parti di un codice che differisce dai dati solo nel luogo.
    const auto conLuogo = [&](const QString& luogo, const QString& controllo) {
        return QStringList{uguale, uguale, uguale, uguale, uguale, luogo, controllo};
    };
    const QString dueDiAllora = u"dai dati D005 (CORIGL. CALABRO) o H579 (ROSSANO), i codici del "
                                "luogo alla data di nascita; M403 vale dal 31 marzo 2018"_s;
    // M403 did not exist yet in 1985, so the chosen place leads to two older codes, and H579 is
    // one of them. The check letter is judged together with that place: the sum is 146, which
    // leaves 16, the letter Q, so it counts as equal.
    QTest::newRow("comune che ha preceduto quello scelto")
        << con(coriglianoRossano) << u"RSSMRA85T10H579Q"_s
        << conLuogo(u"da controllare: nel codice H579 (ROSSANO); "_s + coriglianoRossano1985,
                    uguale)
        << daControllare;
    // V stands for the 9 of H579, and the place must be recognised all the same. Its text stays
    // the one about the doubtful place, so the omocodice is mentioned only with the check letter.
    // There 9 is worth 21 and V is worth 10, which brings the sum to 135 and the letter to F.
    QTest::newRow("omocodice con il comune che ha preceduto quello scelto")
        << con(coriglianoRossano) << u"RSSMRA85T10H57VF"_s
        << conLuogo(u"da controllare: nel codice H579 (ROSSANO); "_s + coriglianoRossano1985,
                    u"giusto per l'omocodice (dai dati Q)"_s)
        << daControllare;
    // Even the code of the very place chosen is not taken as equal, because the birth comes before
    // its first day of validity.
    QTest::newRow("il comune di oggi per chi è nato prima che esistesse")
        << con(coriglianoRossano) << u"RSSMRA85T10M403W"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"da controllare: nel codice M403 (CORIGLIANO-ROSSANO); "_s + coriglianoRossano1985,
                       uguale}
        << daControllare;
    // H501 is neither of the two possible codes, so this is a real difference. Two candidates
    // would give two check letters, and for that reason the text names none.
    QTest::newRow("un altro luogo per chi è nato prima che il comune esistesse")
        << con(coriglianoRossano) << u"RSSMRA85T10H501O"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: nel codice H501, ROMA (RM), "_s + dueDiAllora,
                       u"diverso, perché cambiano le parti diverse"_s}
        << u"Il codice differisce dai dati inseriti in: luogo, controllo."_s;
    // Con quattro cifre il secolo è quello scritto: non il 2020, in cui valeva M403.
    const auto nel1920 = [&](DatiPersona& d) {
        // Applies the shared change of place first and then sets the year. The code itself still
        // carries just the 20.
        coriglianoRossano(d);
        d.anno = "1920";
    };
    QTest::newRow("anno di quattro cifre")
        << con(nel1920) << u"RSSMRA20T10H579X"_s
        << conLuogo(u"da controllare: nel codice H579 (ROSSANO); "_s + coriglianoRossano1985,
                    uguale)
        << daControllare;
    // Fra le due righe di SOVIZZO vale quella del codice valido alla nascita, come nel calcolo.
    const auto sovizzo = [](DatiPersona& d) {
        d.sigla = "VI";
        d.comune = largo("SOVIZZO");
        // The 22nd of January 2024 is the first day of M436, so this row tests the very edge of
        // its period. One day earlier I879 would be the valid code.
        d.giorno = "22";
        d.mese = "1";
        d.anno = "24";
    };
    QTest::newRow("stesso comune e stessa sigla, il codice della data")
        << con(sovizzo) << u"RSSMRA24A22M436K"_s
        << QStringList{uguale, uguale, uguale, uguale, uguale, uguale, uguale}
        << u"Il codice è quello dei dati inseriti."_s;
    // Name and province fit both SOVIZZO, and the date of birth decides for M436. The text then
    // gives two explanations for I879: it came before M436, and it was valid in 1924, which a year
    // written as 24 could also mean.
    QTest::newRow("stesso comune e stessa sigla, il codice di prima")
        << con(sovizzo) << u"RSSMRA24A22I879A"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: nel codice I879, SOVIZZO (VI), dai dati M436; SOVIZZO (FINO AL "
                       "2024) ha preceduto SOVIZZO; il luogo del codice valeva per chi è nato nel "
                       "1924, l'altro secolo"_s,
                       u"diverso: nel codice A, dai dati K, perché cambiano le parti diverse"_s}
        << u"Il codice differisce dai dati inseriti in: luogo, controllo."_s;
    // Two digits are read as 2020, when M403 was already valid, so here H579 is a difference,
    // while with 1920 written in full it was only to be checked. The text adds that H579 would
    // have been valid in 1920.
    QTest::newRow("l'altro secolo") << con([&](DatiPersona& d) {
        coriglianoRossano(d);
        d.anno = "20";
    }) << u"RSSMRA20T10H579X"_s
                                    << QStringList{uguale,
                                                   uguale,
                                                   uguale,
                                                   uguale,
                                                   uguale,
                                                   u"diverso: nel codice H579, ROSSANO (FINO AL "
                                                   "2018) (CS), dai dati M403; ROSSANO (FINO AL "
                                                   "2018) ha preceduto CORIGLIANO-ROSSANO; il "
                                                   "luogo del codice valeva per chi è nato nel "
                                                   "1920, l'altro secolo"_s,
                                                   u"diverso: nel codice X, dai dati D, perché "
                                                   "cambiano le parti diverse"_s}
                                    << u"Il codice differisce dai dati inseriti in: luogo, "
                                       "controllo."_s;
    // Chi risulta nato a ROSSANO dopo la sua fine: il codice con il comune che l'ha seguito può
    // essere giusto, ma i dati sono da controllare.
    QTest::newRow("comune che ha preso il posto di quello scelto")
        << con([](DatiPersona& d) {
               // ROSSANO ended in 2018 and the year 20 means 2020, so the place chosen did not
               // exist at birth. The code carries its successor M403, which is right for that
               // date; what needs checking is the data.
               d.sigla = "CS";
               d.comune = largo("ROSSANO (FINO AL 2018)");
               d.anno = "20";
           })
        << u"RSSMRA20T10M403D"_s
        << conLuogo(u"da controllare: nel codice M403 (CORIGLIANO-ROSSANO); Il comune ROSSANO non "
                    "esisteva più il 31 marzo 2018: per i nati da quel giorno vale "
                    "CORIGLIANO-ROSSANO (M403)."_s,
                    uguale)
        << daControllare;
    // ROMA did not follow ROSSANO, so the text says nothing of one place preceding the other. The
    // remark about the century remains, because H579 was valid in 1920 and no longer in 2020.
    QTest::newRow("un altro luogo, che valeva nell'altro secolo")
        << con([](DatiPersona& d) { d.anno = "20"; }) << u"RSSMRA20T10H579X"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: nel codice H579, ROSSANO (FINO AL 2018) (CS), dai dati H501; il "
                       "luogo del codice valeva per chi è nato nel 1920, l'altro secolo"_s,
                       u"diverso: nel codice X, dai dati V, perché cambiano le parti diverse"_s}
        << u"Il codice differisce dai dati inseriti in: luogo, controllo."_s;
    // Here H579 was valid in 1985 as well, so the century explains nothing, and no succession
    // links it to ROMA. The bare difference is left, without a hint.
    QTest::newRow("un altro luogo, senza una causa nota")
        << rossi << u"RSSMRA85T10H579Q"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: nel codice H579, ROSSANO (FINO AL 2018) (CS), dai dati H501"_s,
                       u"diverso: nel codice Q, dai dati O, perché cambiano le parti diverse"_s}
        << u"Il codice differisce dai dati inseriti in: luogo, controllo."_s;
    // The first fifteen characters agree with the data, so no other part can explain the wrong
    // letter. The text therefore gives the letter that the code's own characters call for, instead
    // of blaming the parts that differ.
    QTest::newRow("carattere di controllo sbagliato")
        << rossi << u"RSSMRA85T10H501A"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       uguale,
                       u"diverso: il carattere di controllo del codice è sbagliato, dovrebbe "
                       "essere O"_s}
        << u"Il codice differisce dai dati inseriti in: controllo."_s;
    // A part without data gets a text of its own and does not count as a difference. The check
    // letter depends on the whole code, so with data missing it can only be tested against the
    // characters of the code itself.
    QTest::newRow("solo il cognome")
        << DatiPersona{"Rossi", {}, {}, {}, {}, {}, {}, {}} << u"RSSMRA85T10H501O"_s
        << QStringList{uguale,
                       manca,
                       manca,
                       manca,
                       manca,
                       manca,
                       u"giusto per il codice scritto; manca qualche dato per confrontarlo"_s}
        << u"Nessuna differenza nelle parti che i dati inseriti permettono di confrontare."_s;
    // The impossible month and the place absent from tabComuni each stop the comparison of their
    // own part alone, and the day is still compared. Neither counts as a difference in the
    // summary, but without them the check letter cannot be worked out from the data.
    QTest::newRow("mese impossibile, comune non più in archivio")
        << con([](DatiPersona& d) {
               d.mese = "13";
               d.comune = largo("ATLANTIDE");
           })
        << u"RSSMRA85T10H501O"_s
        << QStringList{uguale,
                       uguale,
                       uguale,
                       u"non valido nei dati inseriti"_s,
                       uguale,
                       u"il comune scelto non è più nell'archivio"_s,
                       u"giusto per il codice scritto; manca qualche dato per confrontarlo"_s}
        << u"Nessuna differenza nelle parti che i dati inseriti permettono di confrontare."_s;
    // From this row on nothing is compared, so both the list of parts and the summary must be
    // empty.
    QTest::newRow("nessun dato") << DatiPersona{} << u"RSSMRA85T10H501O"_s << QStringList{}
                                 << QString();
    // The province does not appear in the code, so on its own it counts as no data at all.
    QTest::newRow("solo la provincia") << DatiPersona{{}, {}, {}, {}, {}, {}, "RM", {}}
                                       << u"RSSMRA85T10H501O"_s << QStringList{} << QString();
    // A code one character short is not compared even in the parts that would match, and neither
    // is the numeric code of eleven digits in the next row.
    QTest::newRow("codice di 15 caratteri")
        << rossi << u"RSSMRA85T10H501"_s << QStringList{} << QString();
    QTest::newRow("codice numerico") << rossi << u"61492729001"_s << QStringList{} << QString();
}

void TestConfronto::confronto()
{
    QFETCH(DatiPersona, dati);
    QFETCH(QString, codice);
    QFETCH(QStringList, parti);

    // The successions are built again for each row from luoghi, which has to be filled by then;
    // initTestCase sees to that.
    const Confronto confronto = confrontaCodice(codice, dati, tabComuni, Successioni(luoghi), oggi);
    QStringList nomi;
    QStringList testi;
    for (const ParteConfrontata& parte : confronto.parti) {
        nomi << parte.nome;
        testi << parte.testo;
    }
    // Comparing whole lists also checks the number and the order of the parts. When the row
    // expects none, this line already requires an empty result, so the names are checked only for
    // the other rows.
    QCOMPARE(testi, parti);
    if (!parti.isEmpty())
        QCOMPARE(nomi, (QStringList{u"Cognome"_s, u"Nome"_s, u"Anno"_s, u"Mese"_s,
                                    u"Giorno e sesso"_s, u"Luogo"_s, u"Controllo"_s}));
    // QTEST reads the riepilogo column by itself, which is why that column has no QFETCH above.
    QTEST(confronto.riepilogo, "riepilogo");
}

// No application object is created, because the comparison works on plain data and needs no event
// loop.
QTEST_APPLESS_MAIN(TestConfronto)
#include "tst_confronto.moc"
