#include "caricamento.h"
#include "fixture.h"
#include "ricalcolo.h"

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
    QVERIFY(caricaArchivio(archivio, [](const Esito& esito) {
        qWarning() << esito.descrizione();
        return false;
    }));
    lista = fixture::leggi(archivio.percorso + "/lista");
}

void TestArchivioFornito::dimensioni()
{
    QVERIFY2(archivio.numComuni() > 8000 && archivio.numComuni() <= 9000,
             qPrintable(QString::number(archivio.numComuni())));
    QCOMPARE(lista.size(), archivio.numComuni() * 87);
    QCOMPARE(fixture::leggi(archivio.percorso + "/impost"), fixture::impost(archivio.numComuni()));
}

void TestArchivioFornito::ogniRecordBenFormato()
{
    const QRegularExpression catastale(QStringLiteral("^[A-Z][0-9]{3}$"));
    const QRegularExpression sigla(QStringLiteral("^[A-Z]{2}$"));
    QSet<QString> province;
    int esteri = 0;
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const RecComune& r = archivio.tabComuni.riga(i);
        QVERIFY2(catastale.match(r[Campo::codiceCatastale]).hasMatch(),
                 qPrintable(r[Campo::comune].toString()));
        QVERIFY2(sigla.match(r[Campo::sigla]).hasMatch(), qPrintable(r[Campo::comune].toString()));
        QVERIFY(!togliSpazi(r[Campo::comune]).isEmpty());
        if (r[Campo::sigla] == u"EE") {
            ++esteri;
            QVERIFY(r[Campo::codiceCatastale].startsWith(u'Z'));
        } else {
            QVERIFY2(!togliSpazi(r[Campo::cap]).isEmpty(), qPrintable(r[Campo::comune].toString()));
            QVERIFY2(!togliSpazi(r[Campo::abitanti]).isEmpty(),
                     qPrintable(r[Campo::comune].toString()));
            QVERIFY2(!togliSpazi(r[Campo::codiceIstat]).isEmpty(),
                     qPrintable(r[Campo::comune].toString()));
        }
        province.insert(r[Campo::sigla].toString());
    }
    // 107 province e città metropolitane, più gli stati esteri.
    QVERIFY2(province.size() >= 108, qPrintable(QString::number(province.size())));
    QVERIFY(province.contains("EE"));
    QVERIFY2(esteri > 150, qPrintable(QString::number(esteri)));
}

void TestArchivioFornito::nessunDoppione()
{
    QSet<QString> visti;
    for (int i = 1; i <= archivio.numComuni(); ++i) {
        const RecComune& r = archivio.tabComuni.riga(i);
        const QString chiave = r[Campo::comune].toString() + r[Campo::sigla].toString();
        QVERIFY2(!visti.contains(chiave), qPrintable(chiave));
        visti.insert(chiave);
    }
}

void TestArchivioFornito::recordNoti_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("sesso");
    QTest::addColumn<QString>("codice");
    // Codici calcolati a mano per ROSSI MARIO / MARIA, nati il 10 dicembre 1985.
    QTest::newRow("ROMA")
        << QByteArray("058091ROMA                          RMROMA           LAZIO             "
                      "00118H5012617175")
        << "MARIO"
        << "M"
        << "RSSMRA85T10H501O";
    QTest::newRow("CALLIANO di Asti")
        << QByteArray("005014CALLIANO                      ATASTI           PIEMONTE          "
                      "14031B4181392   ")
        << "MARIO"
        << "M"
        << "RSSMRA85T10B418Y";
    QTest::newRow("CALLIANO di Trento")
        << QByteArray("022035CALLIANO                      TNTRENTO         TRENTINO-ALTO     "
                      "38060B4191611   ")
        << "MARIO"
        << "M"
        << "RSSMRA85T10B419A";
    QTest::newRow("FRANCIA")
        << QByteArray("      FRANCIA                       EEESTERO         ESTERO                 "
                      "Z110       ")
        << "MARIA"
        << "F"
        << "RSSMRA85T50Z110Z";
    QTest::newRow("FORLÌ, con l'accento")
        << QByteArray("040012FORL\xCC                         FCFORL\xCC"
                      "-CESENA   EMILIA-ROMAGNA    "
                      "47121D704116434 ")
        << "MARIO"
        << "M"
        << "RSSMRA85T10D704X";
}

void TestArchivioFornito::recordNoti()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, nome);
    QFETCH(QString, sesso);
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
                              "85",
                              atteso[Campo::sigla].toString(),
                              atteso[Campo::comune].toString()};
    QCOMPARE(calcolaCodice(persona, archivio.tabComuni),
             (Ricalcolo{Ricalcolo::Azione::codice, codice}));
}

QTEST_GUILESS_MAIN(TestArchivioFornito)
#include "tst_archiviofornito.moc"
