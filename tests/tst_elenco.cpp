// Il calcolo e la verifica dei codici di un elenco CSV: ogni caso è un file scritto qui byte per
// byte e il risultato che deve venirne, byte per byte.

#include "archivio/tabcomuni.h"
#include "codice/componi.h"
#include "codice/confronto.h"
#include "codice/lettura.h"
#include "codice/verifica.h"
#include "erroredi.h"
#include "fixture.h"
#include "operazioni/elenco.h"
#include "operazioni/regolariga.h"
#include "operazioni/unavolta.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// Lets a job kind be a column of the data tables, stored with << and read back with QFETCH.
Q_DECLARE_METATYPE(Lavoro)

namespace {

// Builds the place table that most tests share. The records are joined without separators and
// taken as 87 bytes each, so the 17 records make 1479 bytes and the count passed on is 17.
// Accented letters are single bytes, such as \xCC in FORLÌ. The order matters for the two SOVIZZO
// records, which have the same name and province and differ in their codes.
TabComuni archivioDiProva()
{
    const QByteArray record[] = {
        fixture::roma(),
        fixture::record({"015146", "MILANO", "MI", "MILANO", "LOMBARDIA", "02", "20121", "F205"}),
        fixture::callianoAt(),
        fixture::callianoTn(),
        fixture::record({"040012", "FORL\xCC", "FC", "FORL\xCC-CESENA", "EMILIA-ROMAGNA", "0543",
                         "47121", "D704"}),
        fixture::record({"", "ALLUVIONI CAMBI (FINO AL 2018)", "AL", "ALESSANDRIA", "PIEMONTE", "",
                         "", "A211"}),
        fixture::record({"016190", "SAN GIOVANNI BIANCO", "BG", "BERGAMO", "LOMBARDIA", "0345",
                         "24015", "H910"}),
        fixture::record({"", "FRANCIA", "EE", "", "", "", "", "Z110"}),
        // ROSSANO è cessato il 30 marzo 2018; dei due SOVIZZO, come in un archivio vecchio
        // aggiornato, il primo vale fino al 21 gennaio 2024 e l'altro dal giorno dopo; LONATO
        // DEL GARDA ha preso il posto di LONATO il 2 novembre 2007.
        fixture::record(
            {"078108", "ROSSANO (FINO AL 2018)", "CS", "COSENZA", "CALABRIA", "", "", "H579"}),
        fixture::record(
            {"078157", "CORIGLIANO-ROSSANO", "CS", "COSENZA", "CALABRIA", "0983", "87064", "M403"}),
        fixture::record({"024103", "SOVIZZO", "VI", "VICENZA", "VENETO", "0444", "36050", "I879"}),
        fixture::record({"024128", "SOVIZZO", "VI", "VICENZA", "VENETO", "0444", "36050", "M436"}),
        fixture::record(
            {"017092", "LONATO DEL GARDA", "BS", "BRESCIA", "LOMBARDIA", "030", "25017", "M312"}),
        fixture::record(
            {"017092", "LONATO (FINO AL 2007)", "BS", "BRESCIA", "LOMBARDIA", "", "", "E667"}),
        // POGGIO TORRIANA è nato il 1º gennaio 2014 dall'unione di POGGIO BERNI e TORRIANA.
        fixture::record({"099028", "POGGIO TORRIANA", "RN", "RIMINI", "EMILIA-ROMAGNA", "0541",
                         "47824", "M324"}),
        fixture::record({"099013", "POGGIO BERNI (FINO AL 2013)", "RN", "RIMINI", "EMILIA-ROMAGNA",
                         "", "", "G755"}),
        fixture::record({"099019", "TORRIANA (FINO AL 2013)", "RN", "RIMINI", "EMILIA-ROMAGNA", "",
                         "", "I550"}),
    };
    QByteArray byte;
    for (const QByteArray& r : record)
        byte += r;
    TabComuni tabella;
    tabella.caricaDaByte(byte, qint16(byte.size() / 87));
    return tabella;
}

// La validità di quei luoghi, come la dà la tabella fornita; gli altri luoghi dell'archivio di
// prova non ne hanno una nota.
const LuoghiNoti& luoghiDiProva()
{
    // Built once, on the first call, and kept until the program ends. That is what allows
    // elabora() to store its address in a request and the calculators to be handed the same object
    // again and again.
    static const LuoghiNoti luoghi = [] {
        // Makes a place with a single period. An empty QDate as the last day means the place still
        // exists, as for M403 and M436.
        const auto luogo = [](const char* comune, const char* sigla, const char* istat, QDate dal,
                              QDate al) {
            return LuogoNoto{QString::fromUtf8(comune),
                             QString::fromUtf8(sigla),
                             QString::fromUtf8(istat),
                             {{Periodo{dal, al}}}};
        };
        // Where one place follows another, the old period ends on the day before the new one
        // begins: I879 stops on 21 January 2024 and M436 starts on the 22nd. The boundary cases
        // further down depend on these pairs of days, so a date changed here changes expected
        // codes and notes there.
        return LuoghiNoti{
            {u"H579"_s,
             luogo("ROSSANO (FINO AL 2018)", "CS", "078108", {1861, 3, 17}, {2018, 3, 30})},
            {u"M403"_s, luogo("CORIGLIANO-ROSSANO", "CS", "078157", {2018, 3, 31}, {})},
            {u"I879"_s,
             luogo("SOVIZZO (FINO AL 2024)", "VI", "024103", {1866, 11, 19}, {2024, 1, 21})},
            {u"M436"_s, luogo("SOVIZZO", "VI", "024128", {2024, 1, 22}, {})},
            {u"E667"_s,
             luogo("LONATO (FINO AL 2007)", "BS", "017092", {1861, 3, 17}, {2007, 11, 1})},
            {u"M312"_s, luogo("LONATO DEL GARDA", "BS", "017092", {2007, 11, 2}, {})},
            {u"M324"_s, luogo("POGGIO TORRIANA", "RN", "099028", {2014, 1, 1}, {})},
            {u"G755"_s,
             luogo("POGGIO BERNI (FINO AL 2013)", "RN", "099013", {1861, 3, 17}, {2013, 12, 31})},
            {u"I550"_s,
             luogo("TORRIANA (FINO AL 2013)", "RN", "099019", {1861, 3, 17}, {2013, 12, 31})},
        };
    }();
    return luoghi;
}

// Writes the bytes as they are, with no text conversion, so that line ends and invalid UTF-8 reach
// the reader untouched. A write that fails stops the program, since nothing after it would mean
// anything.
QString scriviIn(const QTemporaryDir& cartella, const QString& nome, const QByteArray& byte)
{
    const QString percorso = cartella.filePath(nome);
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly) || file.write(byte) != byte.size())
        qFatal("non si scrive %s", qPrintable(percorso));
    return percorso;
}

// Runs a whole job as the program would, with the output name derived from the input and the job.
RiepilogoElenco elabora(Lavoro lavoro, const QString& ingresso, const TabComuni& tabella)
{
    RichiestaElenco richiesta;
    richiesta.lavoro = lavoro;
    richiesta.ingresso = ingresso;
    richiesta.uscita = percorsoRisultato(ingresso, lavoro);
    richiesta.luoghiNoti = &luoghiDiProva();
    // A fixed day keeps the results stable over time. It decides the century of two-digit years
    // and which leap years have already come: 25 can be 2025, while 85 cannot yet be 2085.
    richiesta.oggi = QDate(2026, 6, 1);
    return elaboraElenco(richiesta, tabella);
}

const QByteArray intestazione = "Cognome;Nome;Sesso;Data di nascita;Comune;Provincia";
// Starts with the separator so it can be appended straight to a header. It fits lists with
// semicolons; the comma cases write out their own header.
const QByteArray aggiunte = ";codice fiscale calcolato;esito;nota";

} // namespace

// The tests go from single lists, compared byte for byte, to refusals, cancelling and size limits,
// and then to the parts behind them: the shared indexes, the values computed once, and the choices
// a calculator remembers from row to row.
class TestElenco : public QObject
{
    Q_OBJECT

private slots:
    void risultato_data();
    void risultato();
    void formule_data();
    void formule();
    void rifiuto_data();
    void rifiuto();
    void nonSopraLElenco();
    void annullamento();
    void moltiLottiInOrdine();
    void riepilogo();
    void trecentoPersone();
    void ingressiEstremi();
    void suggerimentiPerTuttoLElenco();
    void unaVoltaPerTutti();
    void verificaConLeScelteRicordate();
    void risultatoRiusato();
};

// Each row gives a job, the input bytes, the whole expected output and the number of rows with a
// problem. A row counts as a problem when its outcome is not calculated, not verified, wrong or to
// be checked; a note beside a calculated or correct code does not count.
void TestElenco::risultato_data()
{
    QTest::addColumn<Lavoro>("lavoro");
    QTest::addColumn<QByteArray>("ingresso");
    QTest::addColumn<QByteArray>("atteso");
    QTest::addColumn<int>("problemi");

    // The output keeps the line ending of the input, so both endings appear among the cases and
    // each is used on both sides of a case.
    const QByteArray crlf = "\r\n";
    const QByteArray lf = "\n";

    // The byte order mark is kept in front of the result. Without it a spreadsheet might read the
    // UTF-8 bytes in another encoding.
    QTest::newRow("punto e virgola, UTF-8 con BOM, CRLF")
        << Lavoro::calcola
        << "\xEF\xBB\xBF" + intestazione + crlf + "Rossi;Mario;M;10/12/1985;Roma;RM" + crlf
        << "\xEF\xBB\xBF" + intestazione + aggiunte + crlf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + crlf
        << 0;
    // The note contains commas, so in this comma file it must be quoted; the next case has the
    // same note in a semicolon file, without quotes. In the code, PO has only two letters and is
    // filled with X, while Niccolò has the four consonants N, C, C, L, of which the first, third
    // and fourth are taken.
    QTest::newRow("virgola, UTF-8 senza BOM, LF")
        << Lavoro::calcola
        << QByteArray("cognome,nome,sesso,data di nascita,comune,provincia\n"
                      "P\xC3\xB2,Niccol\xC3\xB2,M,01/02/1990,Forl\xC3\xAC,FC\n"
                      "Gialli,Sara,F,07/07/1977,Calliano,\n")
        << QByteArray("cognome,nome,sesso,data di nascita,comune,provincia,"
                      "codice fiscale calcolato,esito,nota\n"
                      "P\xC3\xB2,Niccol\xC3\xB2,M,01/02/1990,Forl\xC3\xAC,FC,POXNCL90B01D704R,"
                      "calcolato,\n"
                      "Gialli,Sara,F,07/07/1977,Calliano,,,non calcolato,"
                      "\"comune in pi\xC3\xB9 province, manca la sigla: CALLIANO (AT, TN)\"\n")
        << 1;
    // With no byte order mark and bytes that are not valid UTF-8, the list is read as
    // Windows-1252, and the note is written in the same encoding: ù is the single byte \xF9 here
    // and \xC3\xB9 in the case before.
    QTest::newRow("Windows-1252")
        << Lavoro::calcola
        << intestazione + crlf + "P\xF2;Niccol\xF2;M;01/02/1990;Forl\xEC;FC" + crlf +
               "Gialli;Sara;F;07/07/1977;Calliano;" + crlf
        << intestazione + aggiunte + crlf +
               "P\xF2;Niccol\xF2;M;01/02/1990;Forl\xEC;FC;POXNCL90B01D704R;calcolato;" + crlf +
               "Gialli;Sara;F;07/07/1977;Calliano;;;non calcolato;comune in pi\xF9 province, "
               "manca la sigla: CALLIANO (AT, TN)" +
               crlf
        << 1;
    // La stessa riga polacca salvata da Excel come CSV (Windows-1252, che non ha Ł e Ę: diventano
    // "?") e come CSV UTF-8; un cognome senza lettere.
    QTest::newRow("lettere perse da Excel")
        << Lavoro::calcola
        << intestazione + crlf + "WA??SA;?UKASZ;M;18/05/1983;Francia;EE" + crlf +
               "+39;Mario;M;10/12/1985;Roma;RM" + crlf +
               "Rossi;\xEF\xBF\xBD"
               "ario;M;10/12/1985;Roma;RM" +
               crlf
        << intestazione + aggiunte + crlf +
               "WA??SA;?UKASZ;M;18/05/1983;Francia;EE;;non calcolato;\"lettera illeggibile: il "
               "file "
               "ha perso delle lettere; salvarlo come CSV UTF-8\"" +
               crlf + "+39;Mario;M;10/12/1985;Roma;RM;;non calcolato;cognome senza lettere: +39" +
               crlf +
               "Rossi;\xEF\xBF\xBD"
               "ario;M;10/12/1985;Roma;RM;;non calcolato;\"lettera illeggibile: il "
               "file ha perso delle lettere; salvarlo come CSV UTF-8\"" +
               crlf
        << 3;
    // Ł counts as L, Ę as E and Ħ as H, so WAŁĘSA gives WLS and ŁUKASZ, with the consonants L, K,
    // S, Z, gives LSZ. Some literals are split because the E that follows \xA6 is a hex digit and
    // would join the escape.
    QTest::newRow("lettere intere in CSV UTF-8")
        << Lavoro::calcola
        << "\xEF\xBB\xBF" + intestazione + crlf +
               "WA\xC5\x81\xC4\x98SA;\xC5\x81UKASZ;M;18/05/1983;Francia;EE" + crlf +
               "\xC4\xA6ILI;\xC4\xA6"
               "ENRI;M;10/12/1985;Roma;RM" +
               crlf
        << "\xEF\xBB\xBF" + intestazione + aggiunte + crlf +
               "WA\xC5\x81\xC4\x98SA;\xC5\x81UKASZ;M;18/05/"
               "1983;Francia;EE;WLSLSZ83E18Z110P;calcolato;" +
               crlf +
               "\xC4\xA6ILI;\xC4\xA6"
               "ENRI;M;10/12/1985;Roma;RM;HLIHNR85T10H501V;calcolato;" +
               crlf
        << 0;
    // The day comes first: 1/2/03 is the first of February and gives B01, not A02. The form with
    // dashes starts from the year, and its month 03 gives C. The original spelling of the date
    // stays in the copied cell.
    QTest::newRow("date g/m/aa e aaaa-mm-gg")
        << Lavoro::calcola
        << intestazione + lf + "Verdi;Luca;M;1/2/03;Roma;RM" + lf +
               "Neri;Paolo;M;1990-03-05;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "Verdi;Luca;M;1/2/03;Roma;RM;VRDLCU03B01H501Q;calcolato;" + lf +
               "Neri;Paolo;M;1990-03-05;Roma;RM;NREPLA90C05H501U;calcolato;" + lf
        << 0;
    // Day, month and year in separate columns must lead to the same code as 10/12/1985 in one
    // column.
    QTest::newRow("giorno, mese e anno in tre colonne")
        << Lavoro::calcola
        << QByteArray("Cognome;Nome;Sesso;Giorno;Mese;Anno;Comune;Provincia\n"
                      "Rossi;Mario;M;10;12;1985;Roma;RM\n")
        << QByteArray("Cognome;Nome;Sesso;Giorno;Mese;Anno;Comune;Provincia" + aggiunte +
                      "\nRossi;Mario;M;10;12;1985;Roma;RM;RSSMRA85T10H501O;calcolato;\n")
        << 0;
    // Columns are found by their heading, not by their position or case, and the heading is copied
    // as it was written. Marie is a woman, so 40 is added to the day: 14 becomes 54.
    QTest::newRow("intestazione inglese, in altro ordine e maiuscola")
        << Lavoro::calcola
        << QByteArray("SEX,Date of Birth,SURNAME,Name,Place of Birth,PROVINCE\r\n"
                      "F,14/07/1989,Blanc,Marie,Francia,EE\r\n")
        << QByteArray("SEX,Date of Birth,SURNAME,Name,Place of Birth,PROVINCE,"
                      "codice fiscale calcolato,esito,nota\r\n"
                      "F,14/07/1989,Blanc,Marie,Francia,EE,BLNMRA89L54Z110U,calcolato,\r\n")
        << 0;
    // An empty province does not stop the calculation here, because one record alone is called
    // FRANCIA. For CALLIANO, which two records share, the same empty cell leaves the row without a
    // code.
    QTest::newRow("stato estero senza sigla")
        << Lavoro::calcola << intestazione + lf + "Blanc;Marie;F;14/07/1989;FRANCIA;" + lf
        << intestazione + aggiunte + lf +
               "Blanc;Marie;F;14/07/1989;FRANCIA;;BLNMRA89L54Z110U;calcolato;" + lf
        << 0;
    // The cells are written back with their quotes doubled and their line break inside, so the
    // record still spans two lines of the file. Quotes and breaks do not enter the code: the
    // surname gives D, L, C, and Anna Maria has N, N, M, R, of which N, M, R are taken.
    QTest::newRow("a capo e virgolette dentro le virgolette")
        << Lavoro::calcola
        << intestazione + crlf + "\"De \"\"Luca\"\"\";\"Anna\r\nMaria\";F;05/03/1990;Milano;MI" +
               crlf
        << intestazione + aggiunte + crlf +
               "\"De \"\"Luca\"\"\";\"Anna\r\nMaria\";F;05/03/1990;Milano;MI;DLCNMR90C45F205H;"
               "calcolato;" +
               crlf
        << 0;
    // A list without a useful column is not refused as a whole. The job runs, and each row reports
    // the datum it lacks.
    QTest::newRow("colonna mancante")
        << Lavoro::calcola
        << QByteArray("Cognome;Nome;Data di nascita;Comune\nRossi;Mario;10/12/1985;Roma\n")
        << QByteArray("Cognome;Nome;Data di nascita;Comune" + aggiunte +
                      "\nRossi;Mario;10/12/1985;Roma;;non calcolato;sesso mancante\n")
        << 1;
    // The note shows the name in capitals, as it was searched, together with the nearest name in
    // the archive. The suggestion is never used for a code, and the copied cell keeps its own
    // spelling.
    QTest::newRow("comune sconosciuto, con il nome vicino")
        << Lavoro::calcola
        << intestazione + lf + "Rossi;Mario;M;10/12/1985;San Giovani Bianco;BG" + lf
        << intestazione + aggiunte + lf +
               "Rossi;Mario;M;10/12/1985;San Giovani Bianco;BG;;non calcolato;comune non trovato: "
               "SAN GIOVANI BIANCO (BG), forse SAN GIOVANNI BIANCO (BG)" +
               lf
        << 1;
    // This place has no known period, only the year in its name, so the check works by year. A
    // birth in 1990 is calculated with a remark; one in 2019 still gets its code, but the row is
    // to be checked and counts as a problem.
    QTest::newRow("comune soppresso")
        << Lavoro::calcola
        << intestazione + lf + "Neri;Paolo;M;05/03/1990;Alluvioni Cambi;AL" + lf +
               "Neri;Paola;F;05/03/2019;Alluvioni Cambi;AL" + lf
        << intestazione + aggiunte + lf +
               "Neri;Paolo;M;05/03/1990;Alluvioni Cambi;AL;NREPLA90C05A211G;calcolato;comune "
               "soppresso nel 2018" +
               lf +
               "Neri;Paola;F;05/03/2019;Alluvioni Cambi;AL;NREPLA19C45A211Y;da controllare;il "
               "comune era gi\xE0 soppresso nel 2019: ALLUVIONI CAMBI (FINO AL 2018)" +
               lf
        << 1;
    // Here the exact last day is known, so two births one day apart in the same year end
    // differently. The year in the name alone could not tell them apart.
    QTest::newRow("comune cessato, l'ultimo giorno e il giorno dopo")
        << Lavoro::calcola
        << intestazione + lf + "Neri;Paolo;M;30/03/2018;Rossano;CS" + lf +
               "Neri;Paolo;M;31/03/2018;Rossano;CS" + lf
        << intestazione + aggiunte + lf +
               "Neri;Paolo;M;30/03/2018;Rossano;CS;NREPLA18C30H579A;calcolato;comune soppresso "
               "nel 2018" +
               lf +
               "Neri;Paolo;M;31/03/2018;Rossano;CS;NREPLA18C31H579Z;da controllare;Il comune "
               "ROSSANO non esisteva pi\xF9 il 31 marzo 2018: per i nati da quel giorno vale "
               "CORIGLIANO-ROSSANO (M403)." +
               lf
        << 1;
    // L'ultimo giorno del vecchio, il primo del nuovo e, con l'anno di due cifre, il 2025.
    const QByteArray sovizzo =
        "SOVIZZO: per i nati dal 22 gennaio 2024 il codice \xE8 M436, prima I879";
    // The birth date picks between the two records: the 21st gives I879 and the 22nd gives M436.
    // The year 25 is taken as 2025 and gives M436 too. The note is added on both sides of the
    // change and is not a problem. The input is plain ASCII without a byte order mark, so the è of
    // the note comes out as the one byte \xE8.
    QTest::newRow("stesso comune e stessa sigla, codici diversi per la data")
        << Lavoro::calcola
        << intestazione + lf + "Neri;Paolo;M;21/01/2024;Sovizzo;VI" + lf +
               "Neri;Paolo;M;22/01/2024;Sovizzo;VI" + lf + "Neri;Paolo;M;1/6/25;SOVIZZO;VI" + lf
        << intestazione + aggiunte + lf +
               "Neri;Paolo;M;21/01/2024;Sovizzo;VI;NREPLA24A21I879C;calcolato;" + sovizzo + lf +
               "Neri;Paolo;M;22/01/2024;Sovizzo;VI;NREPLA24A22M436R;calcolato;" + sovizzo + lf +
               "Neri;Paolo;M;1/6/25;SOVIZZO;VI;NREPLA25H01M436B;calcolato;" + sovizzo + lf
        << 0;
    // La nota della finestra di lavoro dice il codice di chi c'era prima.
    QTest::newRow("nato prima che il comune esistesse")
        << Lavoro::calcola << intestazione + lf + "Neri;Paolo;M;01/01/1980;Lonato del Garda;BS" + lf
        << intestazione + aggiunte + lf +
               "Neri;Paolo;M;01/01/1980;Lonato del Garda;BS;NREPLA80A01E667X;calcolato;LONATO DEL "
               "GARDA: per i nati prima del 2 novembre 2007 il codice del luogo \xE8 E667 "
               "(LONATO)." +
               lf
        << 0;
    // The province decides between B418 and B419 and may be in small letters. Without it no code
    // is chosen, and the note lists the provinces that would settle the matter.
    QTest::newRow("comuni omonimi di due province")
        << Lavoro::calcola
        << intestazione + lf + "Gialli;Sara;F;07/07/1977;Calliano;AT" + lf +
               "Gialli;Sara;F;07/07/1977;calliano;tn" + lf + "Gialli;Sara;F;07/07/1977;Calliano;" +
               lf
        << intestazione + aggiunte + lf +
               "Gialli;Sara;F;07/07/1977;Calliano;AT;GLLSRA77L47B418F;calcolato;" + lf +
               "Gialli;Sara;F;07/07/1977;calliano;tn;GLLSRA77L47B419H;calcolato;" + lf +
               "Gialli;Sara;F;07/07/1977;Calliano;;;non calcolato;comune in pi\xF9 province, manca "
               "la sigla: CALLIANO (AT, TN)" +
               lf
        << 1;
    // Two kinds of failure have two notes: a date that can be read but does not exist, such as 31
    // April, and a text that is no date at all. 1980 is a leap year and 1981 is not. Dots and a
    // two-digit year are accepted.
    QTest::newRow("date impossibili e 29 febbraio")
        << Lavoro::calcola
        << intestazione + lf + "Rossi;Mario;M;31/04/1980;Roma;RM" + lf +
               "Rossi;Mario;M;29/02/1981;Roma;RM" + lf + "Rossi;Mario;M;29/02/1980;Roma;RM" + lf +
               "Rossi;Mario;M;10.12.85;Roma;RM" + lf + "Rossi;Mario;M;il 10 dicembre;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "Rossi;Mario;M;31/04/1980;Roma;RM;;non calcolato;data impossibile: 31/04/1980" + lf +
               "Rossi;Mario;M;29/02/1981;Roma;RM;;non calcolato;data impossibile: 29/02/1981" + lf +
               "Rossi;Mario;M;29/02/1980;Roma;RM;RSSMRA80B29H501Q;calcolato;" + lf +
               "Rossi;Mario;M;10.12.85;Roma;RM;RSSMRA85T10H501O;calcolato;" + lf +
               "Rossi;Mario;M;il 10 dicembre;Roma;RM;;non calcolato;data non leggibile: il 10 "
               "dicembre" +
               lf
        << 3;
    // Every problem found is reported, joined with a semicolon and a space. As the semicolon is
    // also the separator of this file, the note must be quoted. Three problems in one row still
    // count as one row with a problem.
    QTest::newRow("più problemi nella stessa riga")
        << Lavoro::calcola << intestazione + lf + ";Mario;X;;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               ";Mario;X;;Roma;RM;;non calcolato;\"cognome mancante; sesso non valido: X; data di "
               "nascita mancante\"" +
               lf
        << 1;
    // Nessuna cella scritta, nemmeno quelle copiate dall'elenco, può diventare una formula.
    QTest::newRow("formule")
        << Lavoro::calcola
        << intestazione + lf + "\"=HYPERLINK(\"\"http://x\"\")\";+Mario;M;10/12/1985;Roma;RM" + lf +
               "@Rossi;-Mario;M;10/12/1985;Roma;RM" + lf + "\tRossi;Mario;M;10/12/1985;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "\"'=HYPERLINK(\"\"http://x\"\")\";'+Mario;M;10/12/1985;Roma;RM;HYPMRA85T10H501U;"
               "calcolato;" +
               lf + "'@Rossi;'-Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + lf +
               "'\tRossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + lf
        << 0;
    // The short row is filled up to the six columns of the header before the new cells, otherwise
    // the code would land under Provincia. The row with no data is copied as it is, gets none of
    // the three new cells and is not a problem.
    QTest::newRow("riga corta e riga vuota")
        << Lavoro::calcola
        << intestazione + crlf + "Rossi;Mario;M;10/12/1985;Roma" + crlf + ";;;;;" + crlf
        << intestazione + aggiunte + crlf +
               "Rossi;Mario;M;10/12/1985;Roma;;RSSMRA85T10H501O;calcolato;" + crlf + ";;;;;" + crlf
        << 0;
    // Un CR dentro un campo senza virgolette resta nel campo, che si riscrive tra virgolette;
    // l'ultima riga può non avere la sua fine.
    QTest::newRow("CR dentro un campo, ultima riga senza fine riga")
        << Lavoro::calcola
        << intestazione + crlf + "Rossi\r;Mario;M;10/12/1985;Roma;RM" + crlf +
               "Rossi;Mario;M;10/12/1985;Roma;RM"
        << intestazione + aggiunte + crlf +
               "\"Rossi\r\";Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + crlf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + crlf
        << 0;
    // The open quote takes the rest of the file into the second field, line feed included. Of the
    // six semicolons after it, four open the empty cells up to the header's width, one opens the
    // empty code and the last comes before the outcome.
    QTest::newRow("virgolette mai chiuse")
        << Lavoro::calcola << intestazione + lf + "Rossi;\"Mario;M;10/12/1985;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "Rossi;\"Mario;M;10/12/1985;Roma;RM\n\";;;;;;non calcolato;\"sesso mancante; data "
               "di "
               "nascita mancante; comune di nascita mancante; virgolette non chiuse fino alla fine "
               "del file\"" +
               lf
        << 1;
    // Ö becomes OE first, so the surname is read as OEZ and gives Z, O, E. With a plain O only Z
    // and O remain and an X fills the third place, which gives the other code shown in the note.
    QTest::newRow("lettere dalle due forme")
        << Lavoro::calcola << intestazione + lf + "\xC3\x96z;Mario;M;10/12/1985;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "\xC3\x96z;Mario;M;10/12/1985;Roma;RM;ZOEMRA85T10H501W;calcolato;con \xC3\x96 "
               "scritto O: ZOXMRA85T10H501M" +
               lf
        << 0;
    // Ü scritto UE o U dà le stesse consonanti: nessuna nota che ripeta il codice.
    QTest::newRow("lettere dalle due forme con lo stesso codice")
        << Lavoro::calcola << intestazione + lf + "M\xC3\xBCller;Giovanni;M;12/08/1970;Roma;RM" + lf
        << intestazione + aggiunte + lf +
               "M\xC3\xBCller;Giovanni;M;12/08/1970;Roma;RM;MLLGNN70M12H501D;calcolato;" + lf
        << 0;
    // Il risultato del calcolo verificato: il codice è quello della colonna del codice calcolato,
    // che resta com'è; esito e nota si riscrivono al loro posto, nessuna colonna due volte.
    QTest::newRow("verifica di un risultato del calcolo")
        << Lavoro::verifica
        << intestazione + aggiunte + lf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;calcolato;" + lf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501X;calcolato;vecchia nota" + lf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O" + lf
        << intestazione + aggiunte + lf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;corretto;" + lf +
               "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501X;errato;Il carattere di controllo "
               "dovrebbe essere O, non X." +
               lf + "Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;corretto;" + lf
        << 1;
    // The code given is the one with plain O, while the calculated column holds the one with OE.
    // Either form is accepted as correct, and the note says which spelling leads to the given
    // code.
    QTest::newRow("verifica di un codice dell'altra forma")
        << Lavoro::verifica
        << "Codice fiscale;" + intestazione + lf +
               "ZOXMRA85T10H501M;\xC3\x96z;Mario;M;10/12/1985;Roma;RM" + lf
        << "Codice fiscale;" + intestazione + aggiunte + lf +
               "ZOXMRA85T10H501M;\xC3\x96z;Mario;M;10/12/1985;Roma;RM;ZOEMRA85T10H501W;corretto;Il "
               "codice \xC3\xA8 quello dei dati inseriti, con \xC3\x96 scritto O." +
               lf
        << 0;
    // Each field is decoded separately: the one that is not valid UTF-8 is read as Windows-1252
    // and the others stay UTF-8. The bytes of the row are copied unchanged, and the mixed encoding
    // leaves a note, not a problem.
    QTest::newRow("UTF-8 con un campo in Windows-1252")
        << Lavoro::calcola
        << intestazione + lf + "P\xC3\xB2;Niccol\xF2;M;01/02/1990;Forl\xC3\xAC;FC" + lf
        << intestazione + aggiunte + lf +
               "P\xC3\xB2;Niccol\xF2;M;01/02/1990;Forl\xC3\xAC;FC;POXNCL90B01D704R;calcolato;testo "
               "non in UTF-8, letto come Windows-1252" +
               lf
        << 0;

    // The code comes first and the personal data follow, so the rows that use this header are
    // checked both in themselves and against the data.
    const QByteArray conDati = "Codice fiscale;" + intestazione;
    // The rows go from a correct code to one that cannot exist. The 50 in the third row is day 10
    // plus 40, a woman's code. In the fourth, M replaces the last digit 1 of the place, which is
    // an accepted variant. When the place is not found the code is only checked for its form. The
    // last one is already wrong by itself, so no calculated code is given. Five of the seven rows
    // count as problems.
    QTest::newRow("verifica con i dati")
        << Lavoro::verifica
        << conDati + lf + "RSSMRA85T10H501O;Rossi;Mario;M;10/12/1985;Roma;RM" + lf +
               "RSSMRA85T10H501X;Rossi;Mario;M;10/12/1985;Roma;RM" + lf +
               "RSSMRA85T50H501S;Rossi;Mario;M;10/12/1985;Roma;RM" + lf +
               "RSSMRA85T10H50MG;Rossi;Mario;M;10/12/1985;Roma;RM" + lf +
               ";Rossi;Mario;M;10/12/1985;Roma;RM" + lf +
               "RSSMRA85T10H501O;Rossi;Mario;M;10/12/1985;Rome;RM" + lf +
               "RSSMRA01B29H501Z;Rossi;Mario;M;29/02/2001;Roma;RM" + lf
        << conDati + aggiunte + lf +
               "RSSMRA85T10H501O;Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;corretto;" + lf +
               "RSSMRA85T10H501X;Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;errato;Il "
               "carattere di controllo dovrebbe essere O, non X." +
               lf +
               "RSSMRA85T50H501S;Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;errato;\"Il "
               "codice differisce dai dati inseriti in: giorno e sesso, controllo. Giorno e "
               "sesso: diverso: nel codice 50, dai dati 10; il codice \xE8 di una donna.\"" +
               lf +
               "RSSMRA85T10H50MG;Rossi;Mario;M;10/12/1985;Roma;RM;RSSMRA85T10H501O;corretto;"
               "omocodice di RSSMRA85T10H501O" +
               lf + ";Rossi;Mario;M;10/12/1985;Roma;RM;;non verificato;codice fiscale mancante" +
               lf +
               "RSSMRA85T10H501O;Rossi;Mario;M;10/12/1985;Rome;RM;;da controllare;codice ben "
               "formato, ma non confrontato con i dati: comune non trovato: ROME (RM), forse ROMA "
               "(RM)" +
               lf +
               "RSSMRA01B29H501Z;Rossi;Mario;M;29/02/2001;Roma;RM;;errato;Il 29 febbraio non "
               "esiste n\xE9 nel 1901 n\xE9 nel 2001." +
               lf
        << 5;
    // Chi è nato a LONATO DEL GARDA prima del 2 novembre 2007 ha il codice con E667, il luogo di
    // allora: quello è corretto, anche come omocodice o con l'anno di quattro cifre del 1925 (25
    // da solo sarebbe il 2025); quello con M312, il codice di oggi, è da controllare.
    const QByteArray lonato = "LONATO DEL GARDA: per i nati prima del 2 novembre 2007 il codice "
                              "del luogo \xE8 E667 (LONATO).";
    // In the second row T replaces the 7 of E667, so the place must be recognised through the
    // replaced digit before its period is looked at. That remark comes before the one about the
    // place, joined with a semicolon, and so the cell is quoted.
    QTest::newRow("verifica di chi è nato prima che il comune esistesse")
        << Lavoro::verifica
        << conDati + lf + "NREPLA80A01E667X;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS" + lf +
               "NREPLA80A01E66TU;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS" + lf +
               "NREPLA25A01E667O;Neri;Paolo;M;01/01/1925;Lonato del Garda;BS" + lf +
               "NREPLA80A01M312G;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS" + lf
        << conDati + aggiunte + lf +
               "NREPLA80A01E667X;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS;NREPLA80A01E667X;"
               "corretto;" +
               lonato + lf +
               "NREPLA80A01E66TU;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS;NREPLA80A01E667X;"
               "corretto;\"omocodice di NREPLA80A01E667X; " +
               lonato + "\"" + lf +
               "NREPLA25A01E667O;Neri;Paolo;M;01/01/1925;Lonato del Garda;BS;NREPLA25A01E667O;"
               "corretto;" +
               lonato + lf +
               "NREPLA80A01M312G;Neri;Paolo;M;01/01/1980;Lonato del Garda;BS;NREPLA80A01E667X;"
               "da controllare;\"Il codice corrisponde ai dati inseriti, ma il luogo di nascita "
               "\xE8 "
               "da controllare. Luogo: da controllare: nel codice M312 (LONATO DEL GARDA); " +
               lonato + "\"" + lf
        << 1;
    // Chi è nato a POGGIO TORRIANA prima del 2014 era di POGGIO BERNI o di TORRIANA: i dati non
    // dicono quale, e il codice con uno dei due, o con M324, è da controllare; dai dati non viene
    // un codice solo.
    const QByteArray poggio = "POGGIO TORRIANA: per i nati prima del 1\xBA gennaio 2014 il codice "
                              "del luogo \xE8 G755 (POGGIO BERNI) o I550 (TORRIANA).";
    // Opens a quoted cell that it does not close: each expected row that uses it adds the rest of
    // the note and the closing quote.
    const QByteArray daControllare =
        "da controllare;\"Il codice corrisponde ai dati inseriti, ma il "
        "luogo di nascita \xE8 da controllare. Luogo: da controllare: "
        "nel codice ";
    // The calculated column repeats the code with G755, which is one of the two possible places,
    // and stays empty for M324, which is neither. Both rows must be checked by a person, so both
    // count as problems.
    QTest::newRow("verifica di chi è nato prima dell'unione di due comuni")
        << Lavoro::verifica
        << conDati + lf + "NREPLA80A01G755W;Neri;Paolo;M;01/01/1980;Poggio Torriana;RN" + lf +
               "NREPLA80A01M324L;Neri;Paolo;M;01/01/1980;Poggio Torriana;RN" + lf
        << conDati + aggiunte + lf +
               "NREPLA80A01G755W;Neri;Paolo;M;01/01/1980;Poggio Torriana;RN;NREPLA80A01G755W;" +
               daControllare + "G755 (POGGIO BERNI); " + poggio + "\"" + lf +
               "NREPLA80A01M324L;Neri;Paolo;M;01/01/1980;Poggio Torriana;RN;;" + daControllare +
               "M324 (POGGIO TORRIANA); " + poggio + "\"" + lf
        << 2;
    // Fra le due righe di SOVIZZO, come nel calcolo, quella del codice che vale alla nascita.
    QTest::newRow("verifica fra due righe con lo stesso comune e la stessa sigla")
        << Lavoro::verifica
        << conDati + lf + "NREPLA24A22M436R;Neri;Paolo;M;22/01/2024;Sovizzo;VI" + lf +
               "NREPLA24A22I879H;Neri;Paolo;M;22/01/2024;Sovizzo;VI" + lf
        << conDati + aggiunte + lf +
               "NREPLA24A22M436R;Neri;Paolo;M;22/01/2024;Sovizzo;VI;NREPLA24A22M436R;corretto;" +
               sovizzo + lf +
               "NREPLA24A22I879H;Neri;Paolo;M;22/01/2024;Sovizzo;VI;NREPLA24A22M436R;errato;\"Il "
               "codice differisce dai dati inseriti in: luogo, controllo. Luogo: diverso: nel "
               "codice I879, SOVIZZO (VI), dai dati M436; SOVIZZO (FINO AL 2024) ha preceduto "
               "SOVIZZO; il luogo del codice valeva per chi \xE8 nato nel 1924, l'altro "
               "secolo. Il comune SOVIZZO non esisteva pi\xF9 il 22 gennaio 2024: il codice vale "
               "per un nato nel 1924.\"" +
               lf
        << 1;
    // The first code matches the data exactly, yet the place had ended by the birth date, so
    // agreement alone is not enough to call it correct. The second is a birth on the last valid
    // day and passes with a remark.
    QTest::newRow("verifica di un luogo che alla nascita non c'era più")
        << Lavoro::verifica
        << conDati + lf + "NREPLA19C05H579K;Neri;Paolo;M;05/03/2019;Rossano;CS" + lf +
               "NREPLA18C30H579A;Neri;Paolo;M;30/03/2018;Rossano;CS" + lf
        << conDati + aggiunte + lf +
               "NREPLA19C05H579K;Neri;Paolo;M;05/03/2019;Rossano;CS;NREPLA19C05H579K;da "
               "controllare;Il comune ROSSANO non esisteva pi\xF9 il 31 marzo 2018: per i nati da "
               "quel giorno vale CORIGLIANO-ROSSANO (M403)." +
               lf +
               "NREPLA18C30H579A;Neri;Paolo;M;30/03/2018;Rossano;CS;NREPLA18C30H579A;corretto;"
               "comune soppresso nel 2018" +
               lf
        << 1;
    // Senza i dati, le due date che il codice può dire: 19 è il 1919 o il 2019.
    QTest::newRow("verifica del solo codice di un luogo cessato")
        << Lavoro::verifica << QByteArray("CF\nNREPLA19C05H579K\nNREPLA24A22M436R\n")
        << QByteArray("CF;codice fiscale calcolato;esito;nota\n"
                      "NREPLA19C05H579K;;corretto;Il comune ROSSANO non esisteva pi\xF9 il 31 "
                      "marzo 2018: il codice vale per un nato nel 1919.\n"
                      "NREPLA24A22M436R;;corretto;\n")
        << 0;
    // The last digit is checked against the first ten. For 0123456789 the digits in odd positions
    // add up to 20; those in even positions, doubled and less 9 when above 9, add up to 23. The
    // total is 43, and 7 is what brings it to 50, so the ending 7 passes and 0 is wrong.
    QTest::newRow("verifica di un codice numerico")
        << Lavoro::verifica << QByteArray("CF\n01234567897\n01234567890\n")
        << QByteArray("CF;codice fiscale calcolato;esito;nota\n"
                      "01234567897;;corretto;codice numerico di 11 cifre (provvisorio o di un "
                      "soggetto diverso da una persona fisica)\n"
                      "01234567890;;errato;Codice numerico di 11 cifre: il carattere di controllo "
                      "dovrebbe essere 7, non 0.\n")
        << 1;
    // Without personal data the calculated column stays empty and only the code itself is judged.
    // Small letters are accepted and copied as they were. D stands for April, which has no day 31.
    QTest::newRow("verifica del solo codice")
        << Lavoro::verifica << QByteArray("CF\r\nrssmra85t10h501o\r\nRSSMRA85D31H501I\r\nABC\r\n")
        << QByteArray("CF;codice fiscale calcolato;esito;nota\r\n"
                      "rssmra85t10h501o;;corretto;\r\n"
                      "RSSMRA85D31H501I;;errato;Il giorno di nascita (31) non esiste in aprile.\r\n"
                      "ABC;;errato;Il codice deve avere 16 caratteri: ne ha 3.\r\n")
        << 2;
    // Come nella finestra di verifica: 01 non è bisestile né nel 1901 né nel 2001, 85 lo sarebbe
    // solo nel 2085, che deve ancora venire; il 2000 lo è.
    QTest::newRow("verifica del 29 febbraio")
        << Lavoro::verifica
        << QByteArray("CF\nRSSMRA01B29H501Z\nRSSMRA85B29H501V\nRSSMRA00B29H501Y\n")
        << QByteArray("CF;codice fiscale calcolato;esito;nota\n"
                      "RSSMRA01B29H501Z;;errato;Il 29 febbraio non esiste n\xE9 nel 1901 n\xE9 "
                      "nel 2001.\n"
                      "RSSMRA85B29H501V;;errato;Il 29 febbraio non esiste nel 1985.\n"
                      "RSSMRA00B29H501Y;;corretto;\n")
        << 2;
}

// Runs one case in a folder of its own and compares the file written, byte by byte, then the
// number of problems, then what is left in the folder.
void TestElenco::risultato()
{
    QFETCH(Lavoro, lavoro);
    QFETCH(QByteArray, ingresso);
    QFETCH(QByteArray, atteso);
    QFETCH(int, problemi);

    const QTemporaryDir cartella;
    const TabComuni tabella = archivioDiProva();
    const RiepilogoElenco riepilogo =
        elabora(lavoro, scriviIn(cartella, u"elenco.csv"_s, ingresso), tabella);
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    const QString nomeRisultato =
        lavoro == Lavoro::calcola ? u"elenco-risultato.csv"_s : u"elenco-verifica.csv"_s;
    const QByteArray letto = fixture::leggi(cartella.filePath(nomeRisultato));
    // Setting this variable prints the result, to see what a case really produces. Reading it as
    // Latin-1 turns each byte into one character, so no byte is lost even in files that are not
    // valid UTF-8.
    if (qEnvironmentVariableIsSet("CF_MOSTRA"))
        qWarning().noquote() << QString::fromLatin1(letto);
    QCOMPARE(letto.split('\n'), atteso.split('\n')); // riga per riga, per vedere dove
    QCOMPARE(letto, atteso);
    QCOMPARE(riepilogo.conProblema, problemi);
    // Only the list and its result may remain. The result comes first because entryList() sorts by
    // name and the hyphen comes before the dot.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files),
             QStringList({nomeRisultato, u"elenco.csv"_s}));
}

// La regola delle formule, cella per cella, com'è scritta nel risultato (tra virgolette se ha un a
// capo): con l'apostrofo ciò che un foglio di calcolo prenderebbe per una
// formula, anche dopo degli spazi; com'è un numero con il segno.
void TestElenco::formule_data()
{
    QTest::addColumn<QByteArray>("cella");
    QTest::addColumn<QByteArray>("scritta");
    // Pairs of a cell and its written form. A sign followed only by a number, with a comma or a
    // point and spaces around it, is left alone; -5-3 and +39e5 are not such numbers and get the
    // apostrophe. A cell with a CR or a line feed is also quoted, one with a tab is not. An equals
    // sign further inside, as in Rossi=1, changes nothing.
    const QList<std::pair<const char*, const char*>> celle = {
        {"=1+1", "'=1+1"},
        {"+Mario", "'+Mario"},
        {"-Mario", "'-Mario"},
        {"@SOMMA(A1)", "'@SOMMA(A1)"},
        {"\tRossi", "'\tRossi"},
        {"\rRossi", "\"'\rRossi\""},
        {"\nRossi", "\"'\nRossi\""},
        {"\n=1+1", "\"'\n=1+1\""},
        {" =1+1", "' =1+1"},
        {"   @SOMMA(A1)", "'   @SOMMA(A1)"},
        {"  +1+1", "'  +1+1"},
        {"-", "'-"},
        {"-5-3", "'-5-3"},
        {"+39e5", "'+39e5"},
        {"-5", "-5"},
        {"+39", "+39"},
        {"-3,14", "-3,14"},
        {"+1.25 ", "+1.25 "},
        {"  -7", "  -7"},
        {"Rossi=1", "Rossi=1"},
        {"5-3", "5-3"},
        {"   ", "   "},
        {"", ""},
    };
    for (const auto& [cella, scritta] : celle)
        QTest::newRow(cella) << QByteArray(cella) << QByteArray(scritta);
}

void TestElenco::formule()
{
    QFETCH(QByteArray, cella);
    QFETCH(QByteArray, scritta);
    FormatoCsv formato;
    // Fixed here so that the expected line ending does not depend on the default of the format.
    // The separator is left at its default, which the comparison below expects to be a semicolon.
    formato.fineRiga = "\n";
    // The writer has two ways in: bytes copied from the list, and text encoded as it is written.
    // The rule must hold for both. The cells are plain ASCII, so the two must give the same bytes.
    for (const bool comeTesto : {false, true}) {
        QByteArray byte;
        QBuffer dispositivo(&byte);
        dispositivo.open(QIODevice::WriteOnly);
        ScrittoreCsv scrittore(dispositivo, formato);
        if (comeTesto)
            scrittore.campo(QString::fromLatin1(cella), FormatoCsv::Codifica::utf8);
        else
            scrittore.campo(cella);
        // A second field shows where the first one ends. Without it, an empty cell or one made of
        // spaces would be hard to tell from a cell that was never written.
        scrittore.campo(QByteArrayView("x"));
        scrittore.fineRecord();
        // The bytes are compared only after the writer has been closed and has reported success.
        QVERIFY(scrittore.chiudi());
        QCOMPARE(byte, scritta + ";x\n");
    }
}

// Lists that must be refused as a whole, with the exact message. Problems in single rows do not
// belong here: they leave a note in the result and the job goes on.
void TestElenco::rifiuto_data()
{
    QTest::addColumn<Lavoro>("lavoro");
    QTest::addColumn<QByteArray>("ingresso");
    QTest::addColumn<QString>("errore");

    QTest::newRow("vuoto") << Lavoro::calcola << QByteArray()
                           << u"Il file elenco.csv è vuoto: non è un elenco."_s;
    // The length is given because the text contains null bytes, and without it the array would
    // stop at the first one. It counts 8 bytes of signature, 4 more up to the second CR and the 4
    // letters.
    QTest::newRow("binario") << Lavoro::calcola << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                             << u"Il file elenco.csv non è un elenco CSV: contiene dati che non "
                                u"sono testo."_s;
    const QString senzaIntestazione =
        u"La prima riga del file elenco.csv non è un'intestazione con colonne note (cognome, "
        u"nome, sesso, data di nascita, comune, provincia, codice fiscale): non è un elenco."_s;
    QTest::newRow("senza intestazione")
        << Lavoro::calcola << QByteArray("Rossi;Mario;M;10/12/1985;Roma;RM\r\n")
        << senzaIntestazione;
    // A file with only line ends is not empty, so it gets the message about the header and not the
    // one about the empty file.
    QTest::newRow("solo a capo") << Lavoro::calcola << QByteArray("\r\n\r\n") << senzaIntestazione;
    // The header is recognised and would do for a calculation. It is the verification that cannot
    // start without a column of codes.
    QTest::newRow("verifica senza codici")
        << Lavoro::verifica << QByteArray("Cognome;Nome\nRossi;Mario\n")
        << u"Il file elenco.csv non ha una colonna del codice fiscale da verificare."_s;
}

void TestElenco::rifiuto()
{
    QFETCH(Lavoro, lavoro);
    QFETCH(QByteArray, ingresso);
    QFETCH(QString, errore);

    const QTemporaryDir cartella;
    const QString percorso = scriviIn(cartella, u"elenco.csv"_s, ingresso);
    // The preview must already fail for the calculation rows of this table. The one verification
    // row has a good header, so its preview works and only the job refuses it. A new row must fit
    // this division or the comparison has to change.
    QCOMPARE(erroreDi(leggiAnteprima(percorso, 10)).isEmpty(), lavoro == Lavoro::verifica);
    const RiepilogoElenco riepilogo = elabora(lavoro, percorso, archivioDiProva());
    QCOMPARE(riepilogo.errore, errore);
    // A refused list leaves no result and no other file beside it.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList(u"elenco.csv"_s));
}

void TestElenco::nonSopraLElenco()
{
    const QTemporaryDir cartella;
    const QByteArray byte = intestazione + "\nRossi;Mario;M;10/12/1985;Roma;RM\n";
    const QString percorso = scriviIn(cartella, u"elenco.csv"_s, byte);
    RichiestaElenco richiesta;
    richiesta.ingresso = percorso;
    // The same file under another spelling. Comparing the two paths as plain text would not see
    // it, and the output would replace the list being read.
    richiesta.uscita = cartella.filePath(u"./elenco.csv"_s);
    QVERIFY(!elaboraElenco(richiesta, archivioDiProva()).errore.isEmpty());
    // The list must still hold its original bytes after the refusal.
    QCOMPARE(fixture::leggi(percorso), byte);
    // Only a final .csv is removed from the name, in capitals or not. Another ending stays, so
    // elenco.txt and elenco.csv do not lead to the same result file.
    QCOMPARE(percorsoRisultato(u"/a/b/Elenco.CSV"_s, Lavoro::calcola),
             u"/a/b/Elenco-risultato.csv"_s);
    QCOMPARE(percorsoRisultato(u"/a/b/elenco.txt"_s, Lavoro::calcola),
             u"/a/b/elenco.txt-risultato.csv"_s);
    QCOMPARE(percorsoRisultato(u"/a/b/Elenco.CSV"_s, Lavoro::verifica),
             u"/a/b/Elenco-verifica.csv"_s);
}

// Annullato a metà, il lavoro non lascia niente: né un risultato parziale né il file temporaneo,
// e un risultato di prima resta com'era.
void TestElenco::annullamento()
{
    const QTemporaryDir cartella;
    QByteArray byte = intestazione + "\n";
    // At 33 bytes a row this makes about 1.65 million bytes, enough for progress to be reported
    // several times before the end.
    for (int i = 0; i < 50000; ++i)
        byte += "Rossi;Mario;M;10/12/1985;Roma;RM\n";
    const QString percorso = scriviIn(cartella, u"elenco.csv"_s, byte);
    // An earlier result under the output name, to see that a cancelled job does not touch it.
    scriviIn(cartella, u"elenco-risultato.csv"_s, "di prima");

    // Atomic because the job may look at it from other threads while the callback sets it. The
    // request holds only its address, so it must live until the job returns.
    std::atomic<bool> annulla = false;
    QList<qint64> avanzamenti;
    RichiestaElenco richiesta;
    richiesta.ingresso = percorso;
    richiesta.uscita = percorsoRisultato(percorso, Lavoro::calcola);
    richiesta.annulla = &annulla;
    // The third call asks for the stop from within the job itself, which makes the moment
    // repeatable without timers. A failed QCOMPARE in here leaves only the callback, not the test.
    richiesta.avanzamento = [&](qint64 letti, qint64 totale) {
        QCOMPARE(totale, byte.size());
        avanzamenti << letti;
        if (avanzamenti.size() == 3)
            annulla = true;
    };
    const RiepilogoElenco riepilogo = elaboraElenco(richiesta, archivioDiProva());
    QVERIFY(riepilogo.annullato);
    QVERIFY(!riepilogo.riuscito());
    // No fourth report may come after the request to stop.
    QCOMPARE(avanzamenti.size(), 3);
    QVERIFY(avanzamenti[1] > avanzamenti[0] && avanzamenti[2] > avanzamenti[1]);
    QCOMPARE(fixture::leggi(richiesta.uscita), QByteArray("di prima"));
    // Hidden files are listed as well, since a temporary file left behind could be one of them.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({u"elenco-risultato.csv"_s, u"elenco.csv"_s}));
}

// Un elenco di molte migliaia di righe, che si calcola a lotti fra molti thread: ogni riga resta al
// suo posto, e le prime righe con un problema o con un avviso sono le prime dell'elenco, in ordine.
void TestElenco::moltiLottiInOrdine()
{
    const QTemporaryDir cartella;
    // The extra column holds the number of the row. It is copied into the result and makes each
    // row recognisable, so two swapped rows cannot pass unseen.
    QByteArray byte = intestazione + ";Numero\n";
    QList<QByteArray> righe;
    QList<qint64> conProblema;
    QList<qint64> conAvviso;
    for (int i = 0; i < 40000; ++i) {
        QByteArray riga;
        if (i % 23 == 7) {
            riga = "Neri;Mario;M;31/02/1985;Roma;RM;";
            conProblema << i + 2;
        } else if (i % 97 == 11) {
            // The final semicolon and the one added below enclose an empty field, so the row has
            // eight fields against the seven of the header. It is still calculated, and gives a
            // warning.
            riga = "Rossi;Mario;M;10/12/1985;Roma;RM;"; // un campo più dell'intestazione
            conAvviso << i + 2;
        } else {
            riga = "Rossi;Mario;M;10/12/1985;Roma;RM";
        }
        riga += ";" + QByteArray::number(i);
        byte += riga + "\n";
        righe << riga;
    }
    const QString percorso = scriviIn(cartella, u"elenco.csv"_s, byte);
    const RiepilogoElenco riepilogo = elabora(Lavoro::calcola, percorso, archivioDiProva());
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    QCOMPARE(riepilogo.righe, righe.size());
    QCOMPARE(riepilogo.conProblema, conProblema.size());
    QCOMPARE(riepilogo.conAvviso, conAvviso.size());
    // Makes sure there are more problems than the summary lists, 1739 here, otherwise the next
    // check would say nothing about the limit. The counters above are not limited; the list of
    // rows is.
    QCOMPARE_GT(conProblema.size(), RiepilogoElenco::massimoRighe);
    QCOMPARE(riepilogo.problemi.size(), RiepilogoElenco::massimoRighe);
    // The warnings are expected in full, so they must stay within the same limit. Changing the 97
    // above could break this.
    QCOMPARE(riepilogo.avvisi.size(), conAvviso.size());
    for (qsizetype k = 0; k < riepilogo.problemi.size(); ++k) {
        // The listed problems must be the first ones of the file in order, not the first ones that
        // some thread happened to finish.
        QCOMPARE(riepilogo.problemi[k].riga, conProblema[k]);
        QCOMPARE(riepilogo.problemi[k].persona, u"Neri Mario"_s);
    }
    for (qsizetype k = 0; k < riepilogo.avvisi.size(); ++k)
        QCOMPARE(riepilogo.avvisi[k].riga, conAvviso[k]);

    const QList<QByteArray> scritte =
        fixture::leggi(percorsoRisultato(percorso, Lavoro::calcola)).split('\n');
    QCOMPARE(scritte.size(), righe.size() + 2); // l'intestazione e la riga vuota dopo l'ultima
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QByteArray& scritta = scritte[i + 1];
        // The copied part ends with the number of the row, followed by the separator of the new
        // cells. This ties each output line to its own input line.
        QVERIFY2(scritta.startsWith(righe[i] + ";"), scritta.constData());
        // The rows left out here have an impossible date and no code.
        if (i % 23 != 7)
            QVERIFY2(scritta.contains(";RSSMRA85T10H501O;calcolato;"), scritta.constData());
    }
}

void TestElenco::riepilogo()
{
    RiepilogoElenco riepilogo;
    // 1204 rows less 17 with a problem leave 1187. The thousands are separated by a point, as in
    // Italian, whatever the settings of the machine.
    riepilogo.righe = 1204;
    riepilogo.conProblema = 17;
    QCOMPARE(testoRiepilogo(Lavoro::calcola, riepilogo),
             u"1.204 righe: 1.187 codici calcolati, 17 con un problema"_s);
    QCOMPARE(testoRiepilogo(Lavoro::verifica, riepilogo),
             u"1.204 righe: 1.187 codici corretti, 17 con un problema"_s);
    // With one row both nouns and the participle are singular, while the zero problems are still
    // written out.
    riepilogo.righe = 1;
    riepilogo.conProblema = 0;
    QCOMPARE(testoRiepilogo(Lavoro::calcola, riepilogo),
             u"1 riga: 1 codice calcolato, 0 con un problema"_s);
}

// Trecento persone dei codici fissati come riferimento della composizione, quelle che un elenco
// può portare (sesso M o F, anno di due cifre, una data che esiste, cognome e nome non vuoti), in
// un elenco con tutti i campi tra virgolette: il codice calcolato è quello di riferimento.
void TestElenco::trecentoPersone()
{
    // Un luogo dell'archivio per ogni codice catastale dei riferimenti, come è scritto lì.
    const QList<std::pair<QString, QByteArray>> luoghi = {
        {u"H501"_s, fixture::roma()},
        {u"h501"_s, fixture::roma()},
        {u"F205"_s, fixture::record({"", "MILANO", "MI", "", "", "", "", "F205"})},
        {u"L219"_s, fixture::record({"", "TORINO", "TO", "", "", "", "", "L219"})},
        {u"Z404"_s, fixture::record({"", "STATI UNITI D'AMERICA", "EE", "", "", "", "", "Z404"})},
        {u"A1"_s, fixture::record({"", "LUOGO UNO", "ZZ", "", "", "", "", "A1"})},
        {u"ß12"_s, fixture::record({"", "LUOGO DUE", "ZZ", "", "", "", "",
                                    "\xDF"
                                    "12"})},
        {u"é123"_s, fixture::record({"", "LUOGO TRE", "ZZ", "", "", "", "",
                                     "\xE9"
                                     "123"})},
        {u"z 99"_s, fixture::record({"", "LUOGO QUATTRO", "ZZ", "", "", "", "", "z 99"})},
    };
    QByteArray lista;
    QHash<QString, QString> nomeDelLuogo;
    for (const auto& [codice, record] : luoghi) {
        // H501 and h501 share the record of ROMA, which must enter the table only once: a second
        // copy would put the same place there twice. Both codes still lead to the name.
        if (!lista.contains(record))
            lista += record;
        // The name fills 30 bytes after the first 6 of the record and is padded with spaces.
        // Taking it from the record makes sure the list uses the spelling of the archive.
        nomeDelLuogo.insert(codice, QString::fromLatin1(record.mid(6, 30)).trimmed());
    }
    TabComuni tabella;
    tabella.caricaDaByte(lista, qint16(lista.size() / 87));

    // The path of the reference file is a macro set by the build, which must expand to a string
    // literal.
    QFile riferimenti(QStringLiteral(CODICI_CONGELATI));
    QVERIFY2(riferimenti.open(QIODevice::ReadOnly), qPrintable(riferimenti.errorString()));
    // Doubles the quotes inside the text, so names that contain a quote or a separator stay in one
    // field.
    const auto traVirgolette = [](const QString& testo) {
        return '"' + testo.toUtf8().replace('"', "\"\"") + '"';
    };
    // The literal is split because the C of Cognome is a hex digit and would join \xBF. There is
    // no province column, so the names of the places must be enough to find them.
    QByteArray elenco = "\xEF\xBB\xBF"
                        "Cognome;Nome;Sesso;Data di nascita;Comune\r\n";
    QStringList attesi;
    int daControllare = 0;
    // Takes the first 300 usable lines. If the reference file holds fewer, the loop ends early and
    // the count checked below fails.
    while (!riferimenti.atEnd() && attesi.size() < 300) {
        // readLine() keeps the line feed, which would otherwise end up in the last field, the
        // expected code.
        const QString riga = QString::fromUtf8(riferimenti.readLine()).chopped(1);
        const QStringList c = riga.split(u'\t');
        // Skips the remarks and the lines that do not have eight fields. The fields are surname,
        // name, sex, day, month, year, place and code, in this order.
        if (riga.startsWith(u'#') || c.size() != 8)
            continue;
        const QString sesso = c[2].trimmed().toUpper();
        const QString anno = c[5].trimmed();
        const int giorno = c[3].toInt();
        const int mese = c[4].toInt();
        // isDigit() also accepts digits of other scripts, so the range below 128 is checked as
        // well.
        const bool annoDueCifre = anno.size() == 2 && anno[0].isDigit() && anno[1].isDigit() &&
                                  anno[0].unicode() < 128 && anno[1].unicode() < 128;
        const QString luogo = c[6].trimmed();
        // The date has to exist in at least one of the two centuries: 29/2/00 does not exist in
        // 1900 but does in 2000, so it is kept.
        if ((sesso != u"M" && sesso != u"F") || !annoDueCifre || !nomeDelLuogo.contains(luogo) ||
            c[0].trimmed().isEmpty() || c[1].trimmed().isEmpty() ||
            !(QDate::isValid(1900 + anno.toInt(), mese, giorno) ||
              QDate::isValid(2000 + anno.toInt(), mese, giorno)))
            continue;
        // Un cognome o un nome con una lettera persa, una lettera di un altro alfabeto o senza
        // lettere non ha codice: la riga lo dice. Le lettere di tutti gli alfabeti che sono una
        // lettera latina scritta in un altro modo (𝐀, ℌ) valgono come latine; le lettere
        // modificatrici (l'apostrofo ʼ) non sono lettere del nome.
        const auto daSegnalare = [](const QString& testo) {
            bool lettere = false;
            // Works on whole code points: 𝐀 takes two units in a QString, and neither half is a
            // letter when looked at alone.
            for (const uint c : testo.toUcs4()) {
                // A question mark or the replacement character stands where a letter was lost, and
                // is enough to flag the text.
                if (c == u'?' || c == QChar::ReplacementCharacter)
                    return true;
                // Spaces, apostrophes, digits and modifier letters neither flag the name nor count
                // as its letters.
                if (!QChar::isLetter(c) || QChar::category(c) == QChar::Letter_Modifier)
                    continue;
                const QString compatibile =
                    QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1)
                        .normalized(QString::NormalizationForm_KD);
                // The letters of mathematical alphabets do not belong to the Latin script but to
                // the common one. They pass if their decomposed form contains a letter from A to
                // Z: 𝐀 becomes A. A Greek or Cyrillic letter fails both conditions.
                const bool latina =
                    QChar::script(c) == QChar::Script_Latin ||
                    (QChar::script(c) == QChar::Script_Common &&
                     std::any_of(compatibile.begin(), compatibile.end(), [](QChar l) {
                         return (l >= u'A' && l <= u'Z') || (l >= u'a' && l <= u'z');
                     }));
                if (!latina)
                    return true;
                lettere = true;
            }
            // A text such as +39 reaches this point without a single letter and is flagged too.
            return !lettere;
        };
        if (daSegnalare(c[0].trimmed()) || daSegnalare(c[1].trimmed()))
            ++daControllare;
        // Sex, surname and name go into the list as the reference file has them, with their spaces
        // and small letters: the filter above used cleaned copies only to choose the lines, and
        // the job must do its own cleaning.
        elenco += traVirgolette(c[0]) + ';' + traVirgolette(c[1]) + ';' + traVirgolette(c[2]) +
                  ';' + QStringLiteral("%1/%2/%3").arg(c[3], c[4], anno).toUtf8() + ';' +
                  traVirgolette(nomeDelLuogo[luogo]) + "\r\n";
        // A flagged person is expected with an empty code, so the two lists keep the same length
        // and can be compared position by position.
        attesi << (daSegnalare(c[0].trimmed()) || daSegnalare(c[1].trimmed()) ? QString() : c[7]);
    }
    QCOMPARE(attesi.size(), 300);

    const QTemporaryDir cartella;
    const QString percorso = scriviIn(cartella, u"persone.csv"_s, elenco);
    const RiepilogoElenco riepilogo = elabora(Lavoro::calcola, percorso, tabella);
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    QCOMPARE(riepilogo.righe, 300);
    QCOMPARE(riepilogo.conProblema, daControllare);
    // Both kinds must be present, otherwise one half of the comparison would check nothing.
    QVERIFY(daControllare > 0 && daControllare < 300);

    QFile risultato(percorsoRisultato(percorso, Lavoro::calcola));
    QVERIFY(risultato.open(QIODevice::ReadOnly));
    // peek() does not move the position, so the reader created below still starts from the first
    // byte, mark included.
    const FormatoCsv formato = riconosciFormato(risultato.peek(4096));
    QVERIFY(formato.bom);
    LettoreCsv lettore(risultato, formato);
    RecordCsv campi;
    // Reads the header, so that the loop meets only people.
    QVERIFY(lettore.leggi(campi));
    QStringList calcolati;
    while (lettore.leggi(campi)) {
        // Five columns from the list and three added ones. The code is the first of the added
        // ones, hence index 5 below.
        QCOMPARE(campi.size(), 8);
        calcolati << QString::fromUtf8(campi[5]);
    }
    QCOMPARE(calcolati, attesi);
}

// Righe di un megabyte, diecimila colonne, byte nulli e virgolette aperte fino alla fine: una nota
// o un rifiuto, mai un arresto.
void TestElenco::ingressiEstremi()
{
    const TabComuni tabella = archivioDiProva();
    const QTemporaryDir cartella;

    QByteArray colonne = intestazione;
    // With the six known columns the header reaches 10006. The row below has six fields and 10000
    // semicolons, so it has just as many and needs no filling.
    for (int i = 0; i < 10000; ++i)
        colonne += ";c" + QByteArray::number(i);
    QByteArray riga = "Rossi;Mario;M;10/12/1985;Roma;RM" + QByteArray(10000, ';');
    RiepilogoElenco riepilogo =
        elabora(Lavoro::calcola, scriviIn(cartella, u"colonne.csv"_s, colonne + "\n" + riga + "\n"),
                tabella);
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    QCOMPARE(riepilogo.conProblema, 0);
    QVERIFY(fixture::leggi(cartella.filePath(u"colonne-risultato.csv"_s))
                .endsWith(QByteArray(10000, ';') + ";RSSMRA85T10H501O;calcolato;\n"));

    // A name of a million letters with no consonants: the code takes three vowels, AAA, while the
    // whole cell must come back uncut in the result.
    const QByteArray lungo(1024 * 1024, 'a');
    riepilogo = elabora(Lavoro::calcola,
                        scriviIn(cartella, u"lungo.csv"_s,
                                 intestazione + "\nRossi;" + lungo + ";M;10/12/1985;Roma;RM\n"),
                        tabella);
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    QVERIFY(fixture::leggi(cartella.filePath(u"lungo-risultato.csv"_s))
                .endsWith(lungo + ";M;10/12/1985;Roma;RM;RSSAAA85T10H501V;calcolato;\n"));

    // Un byte nullo oltre l'inizio esaminato è un carattere come un altro.
    QByteArray nulli = intestazione + "\n";
    // Fills 128 KiB with good rows first, because a null byte near the beginning would have the
    // list refused as data that is not text.
    while (nulli.size() < 128 * 1024)
        nulli += "Rossi;Mario;M;10/12/1985;Roma;RM\n";
    // The length is given because of the null byte inside: 33 bytes of an ordinary row plus one.
    nulli += QByteArray("Ros\0si;Mario;M;10/12/1985;Roma;RM\n", 34);
    riepilogo = elabora(Lavoro::calcola, scriviIn(cartella, u"nulli.csv"_s, nulli), tabella);
    QVERIFY2(riepilogo.riuscito(), qPrintable(riepilogo.errore));
    QCOMPARE(riepilogo.conProblema, 0);

    // Virgolette aperte e mai chiuse per più del massimo di un record: il file non si legge.
    QByteArray aperte = intestazione + "\nRossi;\"";
    // Goes past the limit for a single record by a few bytes. In a shorter file an open quote
    // gives a note in the row; here the whole job fails and no result may be left.
    aperte += QByteArray(LettoreCsv::massimoRecord + 10, 'x');
    riepilogo = elabora(Lavoro::calcola, scriviIn(cartella, u"aperte.csv"_s, aperte), tabella);
    QVERIFY(riepilogo.errore.contains(u"forse manca una virgoletta di chiusura"_s));
    QVERIFY(!QFile::exists(cartella.filePath(u"aperte-risultato.csv"_s)));
}

// Più di mille nomi diversi che non ci sono, tutti vicini a SAN GIOVANNI BIANCO: ciascuno ha i suoi
// suggerimenti, anche in un solo calcolatore, e un altro calcolatore con gli stessi indici li
// ritrova, uguali.
void TestElenco::suggerimentiPerTuttoLElenco()
{
    const TabComuni tabella = archivioDiProva();
    // The two calculators share these indexes through the pointer, so what the first one has
    // worked out can serve the second.
    const auto indici = std::make_shared<IndiciLuoghi>(tabella, luoghiDiProva());
    LuoghiElenco primo(indici, QDate(2026, 6, 1));
    LuoghiElenco secondo(indici, QDate(2026, 6, 1));
    QStringList nomi;
    for (char16_t a = u'A'; a <= u'Z'; ++a)
        for (char16_t b = u'A'; b <= u'Z'; ++b) {
            // Two patterns with two free letters make 1352 names, each at most two letters away
            // from the real one.
            nomi << u"SAN GIOVANNI BIA%1%2O"_s.arg(QChar(a), QChar(b));
            nomi << u"SAN GIOVANNI B%1%2NCO"_s.arg(QChar(a), QChar(b));
        }
    // Each pattern also produces the real name once. It must go, because it would be found and
    // give no suggestion; 1350 names remain.
    nomi.removeAll(u"SAN GIOVANNI BIANCO"_s);
    QCOMPARE_GT(nomi.size(), 1300);
    // The first calculator meets more than a thousand unknown names in a row, so a limit on how
    // many suggestions it works out would show up here. The second then asks for the same ones.
    for (LuoghiElenco* luoghi : {&primo, &secondo}) {
        for (const QString& nome : std::as_const(nomi)) {
            DatiRiga dati;
            dati.cognome = u"ROSSI"_s;
            dati.nome = u"MARIO"_s;
            dati.sesso = u"M"_s;
            dati.data = u"01/01/1980"_s;
            dati.comune = nome;
            dati.provincia = u"BG"_s;
            const RisultatoRiga esito = calcolaRiga(dati, *luoghi);
            QCOMPARE(esito.nota,
                     u"comune non trovato: %1 (BG), forse SAN GIOVANNI BIANCO (BG)"_s.arg(nome));
        }
    }
}

// Molti thread chiedono insieme un valore che non c'è ancora: si fa una volta sola, mentre gli
// altri aspettano, e tutti hanno lo stesso; con le chiavi, una volta per chiave.
void TestElenco::unaVoltaPerTutti()
{
    const UnaVolta<QString> valore;
    const UnaVoltaPerChiave<int, QString> perChiave;
    std::atomic<int> fatti{0};
    std::atomic<int> fattiPerChiave{0};
    // The vectors get their full size before the threads start. Each thread writes only to its own
    // position, so no lock is needed and nothing is moved in memory.
    std::vector<const QString*> visti(16);
    std::vector<const QString*> vistiPerChiave(16);
    std::vector<std::unique_ptr<QThread>> thread;
    // k is captured by value because the loop goes on changing it; the rest is shared by reference
    // and outlives the threads, which are waited for below.
    for (size_t k = 0; k < visti.size(); ++k)
        thread.emplace_back(QThread::create([&, k] {
            // Keeps the address, not a copy: two equal texts could have been made separately, two
            // equal addresses are the same object.
            visti[k] = &valore.valore([&] {
                ++fatti;
                QThread::msleep(20); // gli altri arrivano intanto
                return u"fatto"_s;
            });
            // Sixteen threads on two keys, eight for each, so every key has threads competing for
            // it while the other is being made.
            vistiPerChiave[k] = &perChiave.valore(int(k % 2), [&] {
                ++fattiPerChiave;
                QThread::msleep(20);
                return QString::number(k % 2);
            });
        }));
    // The threads are created first and started together afterwards, to bring their requests as
    // close as possible.
    for (const auto& t : thread)
        t->start();
    // The counters and the vectors are read only after each thread has ended. The time limit turns
    // a deadlock into a failure instead of an endless wait.
    for (const auto& t : thread)
        QVERIFY(t->wait(10000));
    QCOMPARE(fatti.load(), 1);
    // One for each key, however many threads asked for it.
    QCOMPARE(fattiPerChiave.load(), 2);
    for (size_t k = 0; k < visti.size(); ++k) {
        QCOMPARE(visti[k], visti[0]);
        QCOMPARE(*visti[k], u"fatto"_s);
        // Positions 0 and 1 hold the addresses seen for the two keys, and each other thread must
        // have received the one of its own key.
        QCOMPARE(vistiPerChiave[k], vistiPerChiave[k % 2]);
        QCOMPARE(*vistiPerChiave[k], QString::number(k % 2));
    }
}

// Un calcolatore che verifica molti codici di luoghi cessati o nati dopo, in molte date, ricorda il
// luogo alla nascita per tratti di tempo: ogni riga deve dire quello che dice la regola per la sua
// data. Senza i dati l'avviso è quello della lettura di un codice; con i dati, quello di un
// calcolatore nuovo per ogni riga, che non ricorda niente di altre date.
void TestElenco::verificaConLeScelteRicordate()
{
    const TabComuni tabella = archivioDiProva();
    const QDate oggi(2026, 6, 1);
    // TONADICO, che l'archivio non ha, è valso due volte: per chi è nato prima del 1977 il comune
    // esiste dal 1920 o di nuovo dal 1947, secondo la data.
    LuoghiNoti noti = luoghiDiProva();
    // Two periods with a gap between them, from 1928 to 1946. A choice remembered for one stretch
    // of time must not be used in the gap or in the other period.
    noti.insert(u"L201"_s, LuogoNoto{u"TONADICO (FINO AL 2015)"_s,
                                     u"TN"_s,
                                     u"022197"_s,
                                     {{Periodo{{1920, 10, 16}, {1927, 12, 31}},
                                       Periodo{{1947, 1, 1}, {2015, 12, 31}}}}});
    // Worked out from the same places given to the calculator, so the expected notes and the
    // actual ones start from the same data.
    const Successioni successioni(noti);
    // This one calculator serves every row below and gathers its choices as it goes. It is the
    // object under test, so it must not be created again inside the loops.
    LuoghiElenco luoghi(tabella, noti, oggi);
    // For each place, the codes to try: its own and those of the places before it. Some will suit
    // the date and others will not, and both answers are wanted.
    const std::pair<const char*, QStringList> comuni[] = {
        {"Corigliano-Rossano;CS", {u"H579"_s, u"M403"_s}},
        {"Sovizzo;VI", {u"I879"_s, u"M436"_s}},
        {"Lonato del Garda;BS", {u"E667"_s, u"M312"_s}},
        {"Poggio Torriana;RN", {u"M324"_s, u"G755"_s, u"I550"_s}},
        {"Tonadico;TN", {u"L201"_s}},
    };
    int avvisi = 0;
    int confronti = 0;
    for (int anno = 1900; anno <= 2025; ++anno) {
        // The days sit on or beside the changes: 30 and 31 March for ROSSANO, 2 November for
        // LONATO, the ends of the year for POGGIO TORRIANA and TONADICO. With 126 years, 5 days
        // and 10 codes the loops make 6300 rounds.
        for (const auto& [mese, giorno] : {std::pair(1, 1), std::pair(3, 30), std::pair(3, 31),
                                           std::pair(11, 2), std::pair(12, 31)}) {
            for (const auto& [comune, codici] : comuni) {
                for (const QString& luogo : codici) {
                    // The code keeps two digits, so 1905 and 2005 give the same one. That is why
                    // the check without data must consider more than one possible year of birth.
                    const QString cifre = QString::number(anno).right(2);
                    const QString codice =
                        componiCodice(u"NERI", u"PAOLO", u"M", giorno, mese, cifre, luogo);
                    // Only the code is filled in, and the false passed to verificaRiga() says that
                    // there are no data to compare it with.
                    DatiRiga soloCodice;
                    soloCodice.codice = codice;
                    const RisultatoRiga senzaDati = verificaRiga(soloCodice, false, luoghi);
                    bool daControllare = false;
                    const auto [nome, sigla] = luogoDaCodice(luogo, luoghi.tabella(), noti);
                    // The expected note comes straight from the rule, which remembers nothing
                    // between calls. It also sets daControllare, compared below with the problem
                    // of the row.
                    const QString atteso = consiglioSulLuogo(
                        luogo, nome, sigla, successioni,
                        nascitePossibili(verificaCodice(codice), oggi), daControllare);
                    QCOMPARE(senzaDati.nota, atteso);
                    QCOMPARE(senzaDati.problema, daControllare);
                    avvisi += !atteso.isEmpty();

                    DatiRiga dati;
                    dati.cognome = u"Neri"_s;
                    dati.nome = u"Paolo"_s;
                    dati.sesso = u"M"_s;
                    // The year has four digits here, so the century is certain and the answer can
                    // differ from the one given for the code alone.
                    dati.data = u"%1/%2/%3"_s.arg(giorno).arg(mese).arg(anno);
                    dati.comune = QString::fromLatin1(comune).section(u';', 0, 0);
                    dati.provincia = QString::fromLatin1(comune).section(u';', 1, 1);
                    dati.codice = codice;
                    // Made new for each row, so it cannot carry a choice over from another date.
                    // It is slow, but it gives the answer to compare with.
                    LuoghiElenco nuovo(tabella, noti, oggi);
                    const RisultatoRiga conDati = verificaRiga(dati, true, luoghi);
                    QCOMPARE(conDati, verificaRiga(dati, true, nuovo));
                    // Counts the rows judged wrong, the ones where the given code disagrees with
                    // the data.
                    confronti += conDati.giudizio == RisultatoRiga::Giudizio::errato;
                }
            }
        }
    }
    // I casi che passano dalla regola ci sono, e molti.
    QCOMPARE_GT(avvisi, 300);
    QCOMPARE_GT(confronti, 300);
}

// Un risultato riusato riga dopo riga, come nell'elenco, dice di ciascuna quello che ne dice un
// calcolatore nuovo: niente resta della riga prima (codice, problema, giudizio, nota), e le scelte
// ricordate per il luogo seguono la data di ogni riga (SOVIZZO cambia codice nel 2024).
void TestElenco::risultatoRiusato()
{
    const TabComuni tabella = archivioDiProva();
    const QDate oggi(2026, 6, 1);
    LuoghiElenco luoghi(tabella, luoghiDiProva(), oggi);
    // Only the cells that change from row to row are parameters; name and sex stay the same, so a
    // different code comes from the surname, the date or the place.
    const auto riga = [](const QString& cognome, const QString& data, const QString& comune,
                         const QString& provincia) {
        DatiRiga dati;
        dati.cognome = cognome;
        dati.nome = u"Paolo"_s;
        dati.sesso = u"M"_s;
        dati.data = data;
        dati.comune = comune;
        dati.provincia = provincia;
        return dati;
    };
    // Rows with different outcomes: calculated, without a surname, with an unknown place, with Ü,
    // with a place that depends on the date, with a place that had already ended, and with an
    // impossible date. Each one fills or leaves empty different parts of the result.
    const QList<DatiRiga> righe = {
        riga(u"Neri"_s, u"10/12/1985"_s, u"Roma"_s, u"RM"_s),
        riga({}, u"10/12/1985"_s, u"Roma"_s, u"RM"_s),
        riga(u"Neri"_s, u"10/12/1985"_s, u"Romma"_s, u"RM"_s),
        riga(u"M\u00FCller"_s, u"10/12/1985"_s, u"Roma"_s, u"RM"_s),
        riga(u"Neri"_s, u"10/12/2020"_s, u"Sovizzo"_s, u"VI"_s),
        riga(u"Neri"_s, u"10/12/2025"_s, u"Sovizzo"_s, u"VI"_s),
        riga(u"Neri"_s, u"10/12/1985"_s, u"Corigliano-Rossano"_s, u"CS"_s),
        riga(u"Neri"_s, u"10/12/2020"_s, u"Alluvioni Cambi"_s, u"AL"_s),
        riga(u"Neri"_s, u"31/02/1985"_s, u"Roma"_s, u"RM"_s),
    };
    // Declared outside the loops on purpose: every calculation writes over what the previous one
    // left.
    RisultatoRiga esito;
    QSet<QString> codici;
    // The two loops go through each ordered pair of the nine rows, 81 in all, so each kind of row
    // is calculated right after each of the others and also after itself.
    for (const DatiRiga& prima : righe) {
        for (const DatiRiga& dopo : righe) {
            for (const DatiRiga* dati : {&prima, &dopo}) {
                calcolaRiga(*dati, luoghi, esito);
                // A new calculator and a new result give the answer with no past. Any field that
                // the reused result failed to reset would differ in the comparison.
                LuoghiElenco nuovo(tabella, luoghiDiProva(), oggi);
                QCOMPARE(esito, calcolaRiga(*dati, nuovo));
                codici.insert(esito.codice);
            }
        }
    }
    // Righe con il codice e senza, e i due SOVIZZO con due codici.
    QCOMPARE_GE(codici.size(), 5);
}

// Provides a main() with a QCoreApplication and no graphical part, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestElenco)
#include "tst_elenco.moc"
