#include "archivio/caricamento.h"
#include "archivio/tabellafornita.h"
#include "codice/ricalcolo.h"
#include "fixture.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// L'archivio che il programma porta con sé, costruito da data/comuni.tsv.
class TestArchivioFornito : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dimensioni();
    void ogniRecordBenFormato();
    void nessunDoppione();
    void ogniComuneNellIndice();
    void soloWindows1252();
    void cessatiConIlLoroAnno();
    void tabellaDelProgramma();
    void recordNoti_data();
    void recordNoti();

private:
    Archivio archivio;
    QByteArray lista;
};

void TestArchivioFornito::initTestCase()
{
    archivio.percorso = QStringLiteral(ARCHIVIO_FORNITO);
    QVERIFY(QFile::exists(archivio.percorso + "/lista"));
    // The callback prints the description of any problem and answers false, so a loading error is
    // reported in the test log and no one is asked anything.
    QVERIFY(caricaArchivio(archivio, [](const Esito& esito) {
        qWarning() << esito.descrizione();
        return false;
    }));
    // The bytes are kept as they are on disk, because sizes, offsets and undefined characters can
    // no longer be seen once the records are decoded.
    lista = fixture::leggi(archivio.percorso + "/lista");
}

void TestArchivioFornito::dimensioni()
{
    // Circa 8700 luoghi, e almeno 250 posti liberi per i comuni dell'utente.
    QVERIFY2(archivio.numComuni() > 8600 && archivio.numComuni() <= 9000 - 250,
             qPrintable(QString::number(archivio.numComuni())));
    // Records follow one another with no separator: 6 for ISTAT, 30 for the name, 2 for the
    // province code, 15 for the province, 18 up to the CAP, then 5 + 4 + 7 make 87. Record n
    // therefore starts at byte (n - 1) * 87.
    QCOMPARE(lista.size(), archivio.numComuni() * 87);
    QCOMPARE(fixture::leggi(archivio.percorso + "/impost"), fixture::impost(archivio.numComuni()));
}

namespace {

// Decides from the name alone, without the table, so that cessatiConIlLoroAnno can compare the two
// sources.
bool cessato(const RecComune& r)
{
    static const QRegularExpression suffisso(QStringLiteral(" \\(FINO AL [0-9]{4}\\)$"));
    // The field is padded to 30 characters, and with the padding in place the end anchor would not
    // match after the closing bracket.
    return suffisso.match(senzaSpazi(r[Campo::comune])).hasMatch();
}

} // namespace

void TestArchivioFornito::ogniRecordBenFormato()
{
    const QRegularExpression catastale(QStringLiteral("^[A-Z][0-9]{3}$"));
    const QRegularExpression sigla(QStringLiteral("^[A-Z]{2}$"));
    const QRegularExpression istatComune(QStringLiteral("^[0-9]{6}$"));
    // The field is six wide, so a three-digit state code is followed by three spaces. The pattern
    // includes them because the fields are read here with their padding.
    const QRegularExpression istatStato(QStringLiteral("^[0-9]{3}   $"));
    // States in force that have no ISTAT code. A new one without a code must be added here or the
    // check below fails.
    const QSet<QString> senzaIstat{"Z221", "Z360", "Z513", "Z518", "Z520"};
    QSet<QString> province;
    QStringList senzaCapNeAbitanti;
    int esteri = 0;
    // Records in this table are numbered from 1, so the loop includes the last number.
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const RecComune& r = archivio.tabComuni.riga(i);
        // The byte array must outlive the pointer taken from it, which QVERIFY2 uses as its
        // message.
        const QByteArray testoNome = r[Campo::comune].toString().toLocal8Bit();
        const char* nome = testoNome.constData();
        QVERIFY2(catastale.match(r[Campo::codiceCatastale]).hasMatch(), nome);
        QVERIFY2(sigla.match(r[Campo::sigla]).hasMatch(), nome);
        // No message here: if this check fails, the name to print is the very thing that is empty.
        QVERIFY(!senzaSpazi(r[Campo::comune]).isEmpty());
        QVERIFY2(!senzaSpazi(r[Campo::provincia]).isEmpty(), nome);
        QVERIFY2(!senzaSpazi(r[Campo::regione]).isEmpty(), nome);
        if (r[Campo::sigla] == u"EE") {
            ++esteri;
            QVERIFY(r[Campo::codiceCatastale].startsWith(u'Z'));
            // Gli stati in vigore hanno il codice ISTAT a tre cifre, fuori dai territori che
            // mancano alle tabelle ufficiali.
            if (!cessato(r) &&
                !senzaIstat.contains(senzaSpazi(r[Campo::codiceCatastale]).toString()))
                QVERIFY2(istatStato.match(r[Campo::codiceIstat]).hasMatch(), nome);
        } else if (!cessato(r)) {
            QVERIFY2(istatComune.match(r[Campo::codiceIstat]).hasMatch(), nome);
            // Either field being blank is enough to list the place, so a municipality with a CAP
            // but no population is caught too. Ceased places do not reach this branch.
            if (senzaSpazi(r[Campo::cap]).isEmpty() || senzaSpazi(r[Campo::abitanti]).isEmpty())
                senzaCapNeAbitanti << senzaSpazi(r[Campo::codiceCatastale]).toString();
        }
        province.insert(r[Campo::sigla].toString());
    }
    // 107 province e città metropolitane, le tre cedute nel 1947 e gli stati esteri.
    QCOMPARE(province.size(), 111);
    QVERIFY(province.contains("EE"));
    QVERIFY(province.contains("PL"));
    // 221 stati e territori in vigore, 9 cessati.
    QCOMPARE(esteri, 221 + 9);
    // Solo i sette comuni nati dopo il 2020 non hanno una fonte per CAP e abitanti.
    senzaCapNeAbitanti.sort();
    // The whole list is compared, so a place that loses its data and one that gains it both fail.
    // Sorting beforehand removes any dependence on the order of the records.
    QCOMPARE(senzaCapNeAbitanti,
             (QStringList{"M432", "M433", "M434", "M435", "M436", "M437", "M438"}));
}

void TestArchivioFornito::nessunDoppione()
{
    QSet<QString> visti;
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const RecComune& r = archivio.tabComuni.riga(i);
        // Name and province code together must identify one record, since that is how a person's
        // birthplace is given to the calculation. Both fields have a fixed width, so joining them
        // cannot make two different pairs look alike.
        const QString chiave = r[Campo::comune].toString() + r[Campo::sigla].toString();
        QVERIFY2(!visti.contains(chiave), qPrintable(chiave));
        visti.insert(chiave);
    }
}

// Con tutte le righe dell'archivio nell'indice dei nomi, ogni nome con la sua sigla porta alla sua
// riga, e lo stesso nome con un carattere cambiato a nessuna.
void TestArchivioFornito::ogniComuneNellIndice()
{
    const TabComuni& tab = archivio.tabComuni;
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const QString comune = tab.cella(i, Campo::comune).toString();
        const QString sigla = tab.cella(i, Campo::sigla).toString();
        QVERIFY2(tab.primaRiga(comune, sigla) == i, qPrintable(comune + sigla));
        QCOMPARE(tab.primaRiga(QString(comune).replace(0, 1, u'#'), sigla), 0);
        QCOMPARE(tab.primaRiga(comune, QStringLiteral("##")), 0);
    }
}

void TestArchivioFornito::soloWindows1252()
{
    // I byte che Windows-1252 lascia senza carattere, e il "?" che il programma scrive al posto di
    // un carattere che non sa tenere: nessun nome ne ha bisogno.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        // Plain char may be signed: the byte 0xCC would then be negative and count as lower than
        // 0x20.
        const auto byte = static_cast<unsigned char>(lista.at(i));
        // The first range also covers line ends, so a file saved with one record per line fails
        // here.
        const bool indefinito = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                                byte == 0x8F || byte == 0x90 || byte == 0x9D || byte == '?';
        // The index becomes a record number counted from 1: byte 86 still belongs to record 1,
        // byte 87 to record 2.
        QVERIFY2(!indefinito,
                 qPrintable(QStringLiteral("record %1, byte %2").arg(i / 87 + 1).arg(byte)));
    }
}

void TestArchivioFornito::cessatiConIlLoroAnno()
{
    const LuoghiNoti& luoghi = tabellaFornita::luoghi();
    int cessati = 0;
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const RecComune& r = archivio.tabComuni.riga(i);
        const auto luogo = luoghi.constFind(senzaSpazi(r[Campo::codiceCatastale]).toString());
        QVERIFY2(luogo != luoghi.cend(), qPrintable(r[Campo::codiceCatastale].toString()));
        QCOMPARE(cessato(r), luogo->validita.cessato());
        if (cessato(r)) {
            ++cessati;
            QVERIFY2(
                senzaSpazi(r[Campo::comune])
                    .endsWith(
                        QStringLiteral("(FINO AL %1)").arg(luogo->validita.ultimoGiorno().year())),
                qPrintable(r[Campo::comune].toString()));
        }
    }
    // E i 1387 codici del registro dei luoghi che la tabella non ha: i comuni cessati prima del
    // 1940, con il nome ufficiale e senza suffisso.
    QCOMPARE(luoghi.size(), archivio.numComuni() + 1387);
    const LuogoNoto abbadia = luoghi.value(QStringLiteral("A003"));
    QCOMPARE(abbadia.comune, QStringLiteral("ABBADIA ALPINA"));
    QCOMPARE(abbadia.sigla, QStringLiteral("TO"));
    QCOMPARE(abbadia.validita.ultimoGiorno(), QDate(1928, 12, 5));
    // I comuni cessati dal 1940 e i nove stati che non ci sono più.
    QCOMPARE(cessati, 580 + 9);
}

// La tabella che il programma porta dentro di sé è la stessa dell'archivio fornito.
void TestArchivioFornito::tabellaDelProgramma()
{
    const QList<RecComune>& comuni = tabellaFornita::comuni();
    // Checked first because the loop takes its limit from the archive and uses it to index the
    // other list.
    QCOMPARE(comuni.size(), archivio.numComuni());
    for (int i = 1; i <= archivio.numComuni(); ++i)
        QCOMPARE(comuni.at(i - 1), archivio.tabComuni.riga(i));
}

void TestArchivioFornito::recordNoti_data()
{
    // Each record is written out in full with its padding, as it stands on disk, so a shifted
    // column or a changed value makes the search fail.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("sesso");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("codice");
    // Codici calcolati a mano per ROSSI MARIO / MARIA, nati il 10 dicembre dell'anno indicato.
    QTest::newRow("ROMA")
        << QByteArray("058091ROMA                          RMROMA           LAZIO             "
                      "00118H5012617175")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10H501O";
    // Two places have carried the name CALLIANO. This one must give B418 and the one near Trento
    // B419, so mixing them up changes the code.
    QTest::newRow("CALLIANO di Asti, ora MONFERRATO")
        << QByteArray("005014CALLIANO MONFERRATO           ATASTI           PIEMONTE          "
                      "14031B4181392   ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10B418Y";
    QTest::newRow("CALLIANO di Trento")
        << QByteArray("022035CALLIANO                      TNTRENTO         TRENTINO-A. A.    "
                      "38060B4191611   ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10B419A";
    // For a woman 40 is added to the day, so 10 becomes 50 and the code reads T50. CAP and
    // population are blank for a state, but their 5 and 7 spaces must be there.
    QTest::newRow("FRANCIA, con il codice ISTAT")
        << QByteArray("215   FRANCIA                       EEESTERO         ESTERO                 "
                      "Z110       ")
        << "MARIA"
        << "F"
        << "85"
        << "RSSMRA85T50Z110Z";
    // In Windows-1252 the accented letter is the single byte CC. In UTF-8 it would take two and
    // move the fields that follow.
    QTest::newRow("FORLÌ, con l'accento")
        << QByteArray("040012FORL\xCC                         FCFORL\xCC"
                      "-CESENA   EMILIA-ROMAGNA    "
                      "47121D704116434 ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10D704X";
    // Nato nel 2024: SOVIZZO è il comune del 22 gennaio 2024, senza CAP né abitanti.
    QTest::newRow("SOVIZZO, comune nuovo")
        << QByteArray("024128SOVIZZO                       VIVICENZA        VENETO                 "
                      "M436       ")
        << "MARIO"
        << "M"
        << "24"
        << "RSSMRA24T10M436S";
    // The province is now Rimini, but the cadastral code is still F478, and that is what enters
    // the tax code.
    QTest::newRow("MONTECOPIOLO, passato a Rimini")
        << QByteArray("099030MONTECOPIOLO                  RNRIMINI         EMILIA-ROMAGNA    "
                      "61014F4781175   ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10F478I";
    // The name is passed with its suffix, as the archive holds it. The birth in 1985 falls before
    // the end in 2018, so H579 must be accepted.
    QTest::newRow("ROSSANO, soppresso nel 2018")
        << QByteArray("078108ROSSANO (FINO AL 2018)        CSCOSENZA        CALABRIA               "
                      "H579       ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10H579Q";
    // The first of two records for BELLAGIO: a birth in 1985 takes A744 from this one, a birth in
    // 2024 takes M335 from the next. The suffix keeps the two names distinct within the same
    // province.
    QTest::newRow("BELLAGIO di prima del 2014")
        << QByteArray("013019BELLAGIO (FINO AL 2014)       COCOMO           LOMBARDIA              "
                      "A744       ")
        << "MARIO"
        << "M"
        << "85"
        << "RSSMRA85T10A744Y";
    QTest::newRow("BELLAGIO di oggi")
        << QByteArray("013250BELLAGIO                      COCOMO           LOMBARDIA         "
                      "22021M3353796   ")
        << "MARIO"
        << "M"
        << "24"
        << "RSSMRA24T10M335O";
    // Six spaces stand where the ISTAT code would be, which is allowed for a ceased state.
    QTest::newRow("URSS, stato cessato")
        << QByteArray("      URSS (FINO AL 1991)           EEESTERO         ESTERO                 "
                      "Z135       ")
        << "MARIA"
        << "F"
        << "85"
        << "RSSMRA85T50Z135N";
    // Il codice di LONATO fino al 1º novembre 2007, poi quello di LONATO DEL GARDA.
    QTest::newRow("LONATO, codice cambiato nel 2007")
        << QByteArray("017092LONATO (FINO AL 2007)         BSBRESCIA        LOMBARDIA              "
                      "E667       ")
        << "MARIO"
        << "M"
        << "80"
        << "RSSMRA80T10E667F";
    // The short form of the name is what the archive stores, since the full name and the suffix
    // would not fit in 30 characters.
    QTest::newRow("GERMANIA EST, fino al 2 ottobre 1990")
        << QByteArray("      GERMANIA EST (FINO AL 1990)   EEESTERO         ESTERO                 "
                      "Z111       ")
        << "MARIA"
        << "F"
        << "85"
        << "RSSMRA85T50Z111Y";
    QTest::newRow("HONG KONG, che mancava alle tabelle ufficiali")
        << QByteArray("      HONG KONG                     EEESTERO         ESTERO                 "
                      "Z221       ")
        << "MARIA"
        << "F"
        << "85"
        << "RSSMRA85T50Z221E";
}

void TestArchivioFornito::recordNoti()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, nome);
    QFETCH(QString, sesso);
    QFETCH(QString, anno);
    QFETCH(QString, codice);
    QCOMPARE(record.size(), 87);
    const qsizetype posizione = lista.indexOf(record);
    QVERIFY2(posizione >= 0 && posizione % 87 == 0, record.constData());

    const RecComune atteso = RecComune::daByte(record);
    const DatiPersona persona{"ROSSI",
                              nome,
                              sesso,
                              "10",
                              "12",
                              anno,
                              atteso[Campo::sigla].toString(),
                              atteso[Campo::comune].toString()};
    // Il ricalcolo della finestra, con i periodi forniti: tutti luoghi che alla nascita c'erano.
    QCOMPARE(calcolaCodice(persona, archivio.tabComuni, tabellaFornita::successioni(),
                           QDate(2026, 6, 1)),
             (Ricalcolo{Ricalcolo::Azione::codice, codice}));
}

// Unlike the appless variant, this macro creates a core application object, without any graphical
// part.
QTEST_GUILESS_MAIN(TestArchivioFornito)
#include "tst_archiviofornito.moc"
