#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "erroredi.h"
#include "fixture.h"
#include "operazioni/importazione.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

// Dal file dell'archivio dei comuni dell'ANPR a quello che l'importazione porterebbe: i rifiuti,
// le due copie vere sull'archivio fornito e su quello del 2020, i nomi che Windows-1252 non sa
// tenere.
class TestImportazione : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rifiuti_data();
    void rifiuti();
    void giornoInUsoNelFuturo_data();
    void giornoInUsoNelFuturo();
    void sullArchivioFornito();
    void sullArchivioDel2020();
    void lettereVicine_data();
    void lettereVicine();
    void nomiFuoriDaWindows1252();
    void unSecondoPerMegabyte_data();
    void unSecondoPerMegabyte();
    void copiaDel2019SullArchivioFornito();
    void copiaDel2019SullArchivioDel2020();

private:
    QByteArray copia2023;
    QByteArray copia2019;
    TabComuni fornito;
    TabComuni del2020;
};

namespace {

// Both updates in sullArchivioDel2020 receive this same joined list, which keeps their results
// comparable.
QList<RecComune> forniti()
{
    return tabellaFornita::comuni() + tabellaFornita::precedenti();
}

} // namespace

void TestImportazione::initTestCase()
{
    copia2023 = fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    copia2019 = fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2019-05-24.csv"));
    for (const RecComune& r : tabellaFornita::comuni())
        fornito.aggiungi(r);
    const ValoreOErrore<QList<RecComune>> record = leggiTabellaComuni(
        QString::fromUtf8(fixture::leggi(QStringLiteral(DATI_TEST "/comuni-2020.tsv"))));
    QCOMPARE(erroreDi(record), QString());
    for (const RecComune& r : record.valore())
        del2020.aggiungi(r);
}

void TestImportazione::rifiuti_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("rifiuto");

    const QByteArray copia =
        fixture::leggi(QStringLiteral(FONTI_ANPR "/ANPR_archivio_comuni_2023-10-03.csv"));
    QTest::newRow("troppo grande") << QByteArray(massimoFileAnpr + 1, ' ')
                                   << u"Il file è troppo grande per essere l'archivio dei comuni "
                                      "dell'ANPR (più di 20 MB)."_s;
    QTest::newRow("pagina HTML")
        << QByteArray("\n<!DOCTYPE html><html><body>404 Not Found</body></html>\n")
        << u"Il file è una pagina web, non l'archivio dei comuni dell'ANPR: forse lo "
           "scaricamento non è riuscito."_s;
    QTest::newRow("un altro CSV")
        << QByteArray("nome,cognome\nMARIO,ROSSI\n")
        << u"Il file non è l'archivio dei comuni dell'ANPR: riga 1: mancano le colonne "
           "DATAISTITUZIONE, DATACESSAZIONE, CODISTAT, CODCATASTALE, DENOMINAZIONE_IT, "
           "SIGLAPROVINCIA o STATO."_s;
    // L'ultima riga, senza a capo, tagliata dentro un valore tra virgolette o dopo un
    // separatore.
    const qsizetype ultima = copia.lastIndexOf('\n', copia.size() - 2) + 1;
    QTest::newRow("ultima riga tagliata in un valore")
        << copia.left(ultima + 20)
        << u"Il file finisce a metà di una riga: lo scaricamento si è interrotto (riga 19353: "
           "virgolette non chiuse)."_s;
    qsizetype separatore = ultima;
    for (int i = 0; i < 5; ++i)
        separatore = copia.indexOf(',', separatore) + 1;
    QTest::newRow("ultima riga tagliata dopo un separatore")
        << copia.left(separatore)
        << u"Il file finisce a metà di una riga: lo scaricamento si è interrotto (riga 19353: 6 "
           "valori invece di 18)."_s;
    // Un carattere di controllo dentro un nome tra virgolette: il file validita avrebbe una riga
    // divisa, e lista dei byte che nessun nome ha.
    const QByteArray abano = "\"ABANO TERME\",\"ABANO TERME\"";
    const qsizetype inizioAbano = copia.indexOf(abano);
    const int rigaAbano = int(copia.left(inizioAbano).count('\n')) + 1;
    for (const auto& [nome, carattere] :
         {std::pair{"tabulazione", '\t'}, std::pair{"a capo", '\n'},
          std::pair{"ritorno a capo", '\r'}, std::pair{"NUL", '\0'}}) {
        QByteArray conControllo = copia;
        conControllo[inizioAbano + 6] = carattere;
        QTest::addRow("%s in DENOMINAZIONE_IT", nome)
            << conControllo
            << u"Il file non è l'archivio dei comuni dell'ANPR: riga %1: un carattere di controllo "
               "(tabulazione, a capo o altro) in DENOMINAZIONE_IT."_s.arg(rigaAbano);
    }
    // Un DATAULTIMOAGG sbagliato, nel futuro: preso per il giorno dei dati, ogni file vero dopo
    // sembrerebbe più vecchio.
    QByteArray nelFuturo = copia;
    const qsizetype aggiornatoAbano = nelFuturo.indexOf("\"2016-06-17\"", inizioAbano);
    nelFuturo.replace(aggiornatoAbano + 1, 10, "2205-06-01");
    QTest::newRow("DATAULTIMOAGG nel futuro")
        << nelFuturo
        << u"Il file non si può usare: il codice A001 (ABANO TERME) dice di essere aggiornato il "
           "01/06/2205, un giorno che non è ancora venuto."_s;
    // Contraddizioni: un periodo di ABANO TERME (A001, riga 3) che si sovrappone a quello in
    // vigore, o lo stesso periodo con un altro nome, in fondo al file.
    const int rigaInFondo = int(copia.count('\n')) + 1;
    QTest::newRow("periodi sovrapposti")
        << copia + "99999,\"2000-01-01\",\"2030-12-31\",\"028001\",\"A001\",\"AB. SOVRAPPOSTO\","
                   "\"AB. SOVRAPPOSTO\",\"\",\"\",28,\"028\",\"05\",\"PD\",\"C\",\"PD\",\"\","
                   "\"2016-06-17\",\"\"\n"
        << u"Il file non è l'archivio dei comuni dell'ANPR: righe 3 e %1: periodi sovrapposti del "
           "codice A001 (ABANO TERME, dal 1924-11-14 al 9999-12-31; AB. SOVRAPPOSTO, dal "
           "2000-01-01 al 2030-12-31)."_s.arg(rigaInFondo);
    QTest::newRow("due nomi nello stesso periodo")
        << copia + "99999,\"1924-11-14\",\"9999-12-31\",\"028001\",\"A001\",\"ABANO BAGNI\","
                   "\"ABANO BAGNI\",\"\",\"\",28,\"028\",\"05\",\"PD\",\"A\",\"PD\",\"\","
                   "\"2016-06-17\",\"\"\n"
        << u"Il file non è l'archivio dei comuni dell'ANPR: righe 3 e %1: il codice A001 ha due "
           "nomi nello stesso periodo, ABANO TERME e ABANO BAGNI."_s.arg(rigaInFondo);
    // Salvato da Excel in Windows-1252, senza BOM: le lettere accentate sono byte che in UTF-8
    // non vogliono dire niente.
    const QByteArray windows1252 = QString::fromUtf8(copia.mid(3)).toLatin1();
    qsizetype primoAccento = 0;
    while (uchar(windows1252[primoAccento]) < 0x80)
        ++primoAccento;
    QTest::newRow("salvato in Windows-1252")
        << windows1252
        << u"Il file non è l'archivio dei comuni dell'ANPR: riga %1: il testo non è in UTF-8 "
           "(forse il file è stato salvato in Windows-1252, come fa Excel)."_s.arg(
               windows1252.left(primoAccento).count('\n') + 1);
    const QString nonCsv = u"Il file non è l'archivio dei comuni dell'ANPR: è un file binario o un "
                           "testo in UTF-16, mentre l'archivio è un testo CSV in UTF-8."_s;
    const QString testo = QString::fromUtf8(copia.mid(3));
    QTest::newRow("UTF-16") << "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(testo.utf16()),
                                                       testo.size() * 2)
                            << nonCsv;
    QByteArray compresso("PK\x03\x04\x14\x00\x08\x00");
    for (int i = 0; i < 4096; ++i)
        compresso += char(i * 37 % 251);
    QTest::newRow("binario (zip)") << compresso << nonCsv;
    // Le prime mille righe: un file intero, ma non l'archivio intero.
    qsizetype fine = 0;
    for (int i = 0; i < 1001; ++i)
        fine = copia.indexOf('\n', fine) + 1;
    QTest::newRow("troppo pochi comuni in vigore")
        << copia.left(fine)
        << u"Il file ha solo %1 comuni in vigore, meno dei 7800 dell'archivio "
           "intero: forse è tagliato o è un altro file."_s.arg(copia.left(fine).count(",\"A\","));
}

void TestImportazione::rifiuti()
{
    QFETCH(QByteArray, file);
    QElapsedTimer tempo;
    tempo.start();
    const Importazione importazione =
        preparaImportazione(file, fornito, tabellaFornita::supplemento(), forniti());
    QVERIFY2(tempo.elapsed() < 2000 * RALLENTAMENTO, qPrintable(u"%1 ms"_s.arg(tempo.elapsed())));
    QTEST(importazione.rifiuto, "rifiuto");
    QVERIFY(importazione.aggiornamento.daAggiungere.isEmpty());
    QVERIFY(importazione.luoghi.luoghi.isEmpty());
}

void TestImportazione::giornoInUsoNelFuturo_data()
{
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<bool>("piuVecchio");
    QTest::newRow("giorno in uso passato") << QDate(2026, 1, 1) << true;
    QTest::newRow("giorno in uso nel futuro") << QDate(2024, 6, 1) << false;
}

// I dati in uso del 1º gennaio 2025 contro la copia del 2023: più vecchia, se quel giorno è già
// venuto; se non è ancora venuto (un validita scritto a mano) il giorno non si crede.
void TestImportazione::giornoInUsoNelFuturo()
{
    QFETCH(QDate, oggi);
    QFETCH(bool, piuVecchio);
    const Importazione importazione =
        preparaImportazione(copia2023, fornito, tabellaFornita::supplemento(), forniti(),
                            {QDate(2025, 1, 1), &tabellaFornita::luoghi()}, oggi);
    QCOMPARE(importazione.rifiuto, QString());
    QCOMPARE(importazione.piuVecchio(), piuVecchio);
    QCOMPARE(importazione.giornoInUso.isValid(), piuVecchio);
}

// La tabella fornita viene dalla stessa copia: non c'è niente da aggiungere né da segnare.
void TestImportazione::sullArchivioFornito()
{
    const Importazione importazione =
        preparaImportazione(copia2023, fornito, tabellaFornita::supplemento(), forniti());
    QCOMPARE(importazione.rifiuto, QString());
    // The date comes from the content: only bytes are passed in, and the 2023-10-03 of the file
    // name plays no part.
    QCOMPARE(importazione.dataFile, QDate(2023, 5, 16));
    QCOMPARE(importazione.luoghi.luoghi.size(), qsizetype(fornito.numComuni()));
    QCOMPARE(importazione.aggiornamento.daAggiungere.size(), 0);
    QCOMPARE(importazione.aggiornamento.daSegnare.size(), 0);
    QCOMPARE(importazione.traslitterati, QStringList());
}

// Sull'archivio del 2020 l'importazione porta quello che porta l'aggiornamento con la tabella
// fornita, costruita dalla stessa copia.
void TestImportazione::sullArchivioDel2020()
{
    const Importazione importazione =
        preparaImportazione(copia2023, del2020, tabellaFornita::supplemento(), forniti());
    QCOMPARE(importazione.rifiuto, QString());
    const Aggiornamento atteso = preparaAggiornamento(del2020, tabellaFornita::comuni(), forniti());
    // Compares how many records each route yields, not the records themselves.
    QCOMPARE(importazione.aggiornamento.daAggiungere.size(), atteso.daAggiungere.size());
    QCOMPARE(importazione.aggiornamento.daSegnare.size(), atteso.daSegnare.size());
    // Without this floor two empty lists would also pass as equal.
    QVERIFY(importazione.aggiornamento.daSegnare.size() >= 20);
    QCOMPARE(importazione.aggiornamento.cambiatiDallUtente, atteso.cambiatiDallUtente);
}

void TestImportazione::lettereVicine_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");
    // Š and È both exist in Windows-1252, so they must come through untouched even though Š is
    // outside Latin-1.
    QTest::newRow("già in Windows-1252") << u"ŠTEVERJAN È"_s << u"ŠTEVERJAN È"_s;
    QTest::newRow("Č sloveno") << u"SOVODNJE OB SOČI"_s << u"SOVODNJE OB SOCI"_s;
    // Shows three outcomes in one word: Ł has no near letter and becomes a question mark, Ó is
    // kept, Ź becomes Z.
    QTest::newRow("senza lettera vicina") << u"ŁÓDŹ"_s << u"?ÓDZ"_s;
}

void TestImportazione::lettereVicine()
{
    QFETCH(QString, testo);
    // The leading :: is required, because the test method of the same name hides the function.
    QTEST(::lettereVicine(testo), "atteso");
}

// Senza il nome italiano del supplemento, il nome bilingue di SAVOGNA D'ISONZO viene dal file e
// la sua Č diventa C, detto nell'elenco.
void TestImportazione::nomiFuoriDaWindows1252()
{
    // Works on a copy, so clearing the names does not touch the supplied supplement.
    Supplemento senzaNomi = tabellaFornita::supplemento();
    for (Supplemento::Comune& c : senzaNomi.comuni)
        c.nome.clear();
    const Importazione importazione = preparaImportazione(copia2023, fornito, senzaNomi, forniti());
    QCOMPARE(importazione.rifiuto, QString());
    const auto savogna =
        std::find_if(importazione.traslitterati.cbegin(), importazione.traslitterati.cend(),
                     [](const QString& t) { return t.contains(u"SOČI"); });
    // Must come before savogna is dereferenced; on failure it prints the whole list.
    QVERIFY2(savogna != importazione.traslitterati.cend(),
             qPrintable(importazione.traslitterati.join(u'\n')));
    // An entry holds the original name and ends with the converted one, so both spellings appear
    // in it.
    QVERIFY(savogna->endsWith(u"SOCI"));
    // Looks at all the places, since the converted name must reach the data and not just the list
    // shown.
    for (const LuogoUfficiale& l : importazione.luoghi.luoghi)
        QVERIFY(!l.comune().contains(u'Č'));
}

// Nessun file, nemmeno fatto apposta, richiede più di un secondo per megabyte prima del riepilogo.
void TestImportazione::unSecondoPerMegabyte_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray intestazione = copia2023.left(copia2023.indexOf('\n') + 1);
    const QByteArray riga =
        copia2023.mid(intestazione.size(),
                      copia2023.indexOf('\n', intestazione.size()) + 1 - intestazione.size());
    constexpr qsizetype mega = 1024 * 1024;
    QTest::newRow("l'archivio vero") << copia2023;
    QTest::newRow("virgolette mai chiuse") << intestazione + '"' + QByteArray(2 * mega, 'A');
    QTest::newRow("solo separatori") << intestazione + QByteArray(2 * mega, ',') + '\n';
    QTest::newRow("solo a capo") << intestazione + QByteArray(2 * mega, '\n');
    QTest::newRow("solo virgolette") << intestazione + QByteArray(2 * mega, '"') + '\n';
    const QByteArray raddoppiata = "\"\"\"DATAISTITUZIONE\"\",\"\"\"\"\"\"\"\r\n";
    QTest::newRow("virgolette raddoppiate intorno alle righe")
        << raddoppiata.repeated(2 * mega / raddoppiata.size());
    QTest::newRow("la stessa riga ripetuta")
        << intestazione + riga.repeated(2 * mega / riga.size());
    QTest::newRow("un solo valore lunghissimo")
        << intestazione + riga.left(riga.size() - 2) + QByteArray(2 * mega, 'X') + "\"\n";
    QTest::newRow("una sola riga lunghissima") << QByteArray("A,").repeated(mega) + '\n';
}

void TestImportazione::unSecondoPerMegabyte()
{
    QFETCH(QByteArray, file);
    QElapsedTimer tempo;
    tempo.start();
    const Importazione importazione =
        preparaImportazione(file, fornito, tabellaFornita::supplemento(), forniti());
    const double secondi = double(tempo.nsecsElapsed()) / 1e9;
    const double megabyte = double(file.size()) / (1024 * 1024);
    // Il limite vale per il programma; questa compilazione di prova ci sta con larghezza (al più
    // 0,3 s per megabyte), quella con i sanitizzatori va circa cinque volte più piano e ha un
    // limite tre volte più largo.
    QVERIFY2(secondi <= std::max(megabyte, 0.1) * RALLENTAMENTO,
             qPrintable(u"%1 s per %2 MB (%3)"_s.arg(secondi).arg(megabyte).arg(
                 importazione.rifiuto.left(200))));
}

namespace {

// I codici catastali in vigore (STATO "A") di una copia dell'archivio dell'ANPR, contati dal testo
// del file senza il lettore del programma: nelle due copie nessun valore contiene una virgola.
QSet<QString> inVigoreNelFile(const QByteArray& file)
{
    QSet<QString> codici;
    const QList<QByteArray> righe = file.split('\n');
    const QList<QByteArray> colonne = righe.first().trimmed().replace('"', "").split(',');
    const qsizetype codice = colonne.indexOf("CODCATASTALE");
    const qsizetype stato = colonne.indexOf("STATO");
    for (const QByteArray& riga : righe.mid(1)) {
        const QList<QByteArray> valori = riga.trimmed().replace('"', "").split(',');
        if (valori.size() == colonne.size() && valori[stato] == "A")
            codici.insert(QString::fromLatin1(valori[codice]));
    }
    return codici;
}

QSet<QString> codiciSuperati(const Importazione& importazione)
{
    QSet<QString> codici;
    for (const QString& s : importazione.superati)
        codici.insert(s.section(u'(', -2, -2).section(u')', 0, 0));
    return codici;
}

} // namespace

// La copia del 2019 è più vecchia dei dati forniti: i comuni che quei dati sanno cessati da
// allora, cioè quelli in vigore nella copia del 2019 e non in quella del 2023, non tornano in
// vigore; non si aggiunge né si segna niente.
void TestImportazione::copiaDel2019SullArchivioFornito()
{
    const Importazione importazione =
        preparaImportazione(copia2019, fornito, tabellaFornita::supplemento(), forniti(),
                            {tabellaFornita::supplemento().giornoDati, &tabellaFornita::luoghi()});
    QCOMPARE(importazione.rifiuto, QString());
    QCOMPARE(importazione.dataFile, QDate(2019, 5, 9));
    QVERIFY(importazione.piuVecchio());
    const QSet<QString> cessatiDaAllora = inVigoreNelFile(copia2019) - inVigoreNelFile(copia2023);
    QCOMPARE(cessatiDaAllora.size(), 21);
    QCOMPARE(codiciSuperati(importazione), cessatiDaAllora);
    QVERIFY(importazione.superati.contains(
        u"MORANSENGO (F709), per i dati in uso MORANSENGO (FINO AL 2022)"_s));
    QCOMPARE(importazione.aggiornamento.daAggiungere.size(), 0);
    QCOMPARE(importazione.aggiornamento.daSegnare.size(), 0);
}

// Sull'archivio del 2020 la copia del 2019 segna quello che segna la copia del 2023, tranne i
// comuni cessati fra le due copie, che restano in vigore; e non aggiunge nessuno di quelli.
void TestImportazione::copiaDel2019SullArchivioDel2020()
{
    const DatiInUso inUso{tabellaFornita::supplemento().giornoDati, &tabellaFornita::luoghi()};
    const Importazione del2019 =
        preparaImportazione(copia2019, del2020, tabellaFornita::supplemento(), forniti(), inUso);
    const Importazione del2023 =
        preparaImportazione(copia2023, del2020, tabellaFornita::supplemento(), forniti(), inUso);
    QCOMPARE(del2019.rifiuto, QString());
    const QSet<QString> cessatiDaAllora = inVigoreNelFile(copia2019) - inVigoreNelFile(copia2023);
    QCOMPARE(codiciSuperati(del2019), cessatiDaAllora);

    const auto codice = [](const RecComune& r) {
        return senzaSpazi(r[Campo::codiceCatastale]).toString();
    };
    QList<std::pair<int, RecComune>> attesi;
    for (const auto& segnato : del2023.aggiornamento.daSegnare)
        if (!cessatiDaAllora.contains(codice(segnato.second)))
            attesi << segnato;
    QVERIFY(attesi.size() < del2023.aggiornamento.daSegnare.size());
    QCOMPARE(del2019.aggiornamento.daSegnare, attesi);
    for (const RecComune& r : del2019.aggiornamento.daAggiungere)
        QVERIFY2(!cessatiDaAllora.contains(codice(r)), qPrintable(codice(r)));
}

// No application object is created, as nothing here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestImportazione)
#include "tst_importazione.moc"
