// Il caricamento davanti a file scritti male: ogni combinazione si carica o si ferma con
// l'errore d'avvio, mai altro.

#include "archivio/caricamento.h"
#include "archivio/filearchivio.h"
#include "archivio/modifiche.h"
#include "fixture.h"
#include "perposizione.h"
#include "windows1252.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// n record tutti diversi.
QByteArray listaDi(int n)
{
    QByteArray lista;
    for (int i = 0; i < n; ++i)
        lista += fixture::record({QByteArray::number(100000 + i), "COMUNE " + QByteArray::number(i),
                                  "RM", "ROMA", "LAZIO", "06", "00100", "H501", "1"});
    return lista;
}

using windows1252::carattere;

const int larghezze[RecComune::numCampi] = {6, 30, 2, 15, 14, 4, 5, 4, 7};

int inizioCampo(int campo)
{
    int inizio = 0;
    for (int i = 0; i < campo; ++i)
        inizio += larghezze[i];
    return inizio;
}

constexpr int fallisce = -1;

} // namespace

class TestIngressi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void archivio_data();
    void archivio();
    void byteNeiCampi_data();
    void byteNeiCampi();

private:
    QString file(const QString& nome) const { return cartella->filePath(nome); }

    std::unique_ptr<QTemporaryDir> cartella;
};

void TestIngressi::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

void TestIngressi::archivio_data()
{
    QTest::addColumn<QByteArray>("impost");
    QTest::addColumn<QByteArray>("lista");
    QTest::addColumn<int>("caricati"); // fallisce: errore d'avvio su impost
    QTest::addColumn<QStringList>("motivo");

    const QByteArray tre = listaDi(3);

    // La lunghezza di impost, da 0 a 5 byte: conta solo il primo record di 4.
    const QByteArray uno = fixture::impost(1);
    const QByteArray tipoZero = fixture::impost(0, 0);
    for (int n = 0; n <= 5; ++n) {
        const QByteArray contenuto = n <= 4 ? uno.left(n) : uno + '\xFF';
        // Vuoto accanto a dei record è un numero perso: valgono i record di lista.
        const int caricati = n == 0 ? 3 : n < 4 ? fallisce : 1;
        QTest::addRow("impost di %d byte", n)
            << contenuto << tre << caricati
            << (caricati == fallisce ? QStringList{"troncato", QString::number(n)} : QStringList());
        // Anche se comincia con il tipo 0: incompleto non vuol dire vuoto.
        if (n >= 1 && n < 4)
            QTest::addRow("impost di %d byte a zero", n)
                << tipoZero.left(n) << tre << fallisce << QStringList{"troncato"};
    }
    // Zero accanto a dei record è un numero perso, come il file vuoto.
    QTest::newRow("impost di 5 byte, tipo 0") << tipoZero + '\x02' << tre << 3 << QStringList();

    // Ogni classe di tipo per ogni numero notevole: il tipo 0 vale zero record qualunque numero
    // segua (accanto a dei record, un numero perso), un tipo diverso da 0 e 2 ferma sempre, con il
    // tipo 2 conta l'intervallo.
    const quint16 tipi[] = {0, 2, 1, 3, 0x0102, 0xFFFF};
    const qint16 numeri[] = {-32768, -1, 0, 1, 3, 4, 9000, 9001, 32767};
    for (const quint16 tipo : tipi) {
        for (const qint16 numero : numeri) {
            int caricati = 0;
            QStringList motivo;
            if (tipo == 2 && (numero < 0 || numero > 9000)) {
                caricati = fallisce;
                motivo = QStringList{QString::number(numero), "9000"};
            } else if (tipo == 0 || (tipo == 2 && numero == 0)) {
                caricati = 3;
            } else if (tipo == 2) {
                caricati = qMin<int>(numero, 3);
            } else {
                caricati = fallisce;
                motivo = QStringList{"tipo", QString::number(tipo)};
            }
            QTest::addRow("tipo %u, numero %d", unsigned(tipo), int(numero))
                << fixture::impost(numero, tipo) << tre << caricati << motivo;
        }
    }

    // Quanti byte ha lista: si caricano i record interi, mai più di quanti ne annuncia impost,
    // e un record a metà in fondo non si guarda.
    const QByteArray due = listaDi(2);
    const int lunghezze[] = {0, 1, 86, 87, 88, 173, 174, 175};
    for (const int numero : {0, 1, 2, 9000}) {
        for (const int byte : lunghezze) {
            const QByteArray lista = due.left(byte) + QByteArray(qMax(0, byte - 174), 'x');
            QTest::addRow("numero %d, lista di %d byte", numero, byte)
                << fixture::impost(qint16(numero)) << lista
                << (numero == 0 ? byte / 87 : qMin(numero, byte / 87)) << QStringList();
        }
    }
    QTest::newRow("numero 9000, lista di 9000 record")
        << fixture::impost(9000) << listaDi(9000) << 9000 << QStringList();
}

void TestIngressi::archivio()
{
    QFETCH(QByteArray, impost);
    QFETCH(QByteArray, lista);
    QFETCH(int, caricati);
    QFETCH(QStringList, motivo);
    fixture::scrivi(file("impost"), impost);
    fixture::scrivi(file("lista"), lista);

    QList<Esito> errori;
    Archivio archivio{cartella->path(), {}};
    const bool caricato = caricaArchivio(archivio, [&](const Esito& esito) {
                              errori << esito;
                              return false; // l'utente sceglie "Esci"
                          }).ok();

    if (caricati == fallisce) {
        QVERIFY(!caricato);
        QCOMPARE(errori.size(), 1);
        QVERIFY(!errori[0].ok);
        QCOMPARE(errori[0].file, QDir::toNativeSeparators(file("impost")));
        QVERIFY(!errori[0].operazione.isEmpty());
        for (const QString& parola : motivo)
            QVERIFY2(errori[0].motivo.contains(parola), qPrintable(errori[0].motivo));
    } else {
        QVERIFY(caricato);
        QVERIFY2(errori.isEmpty(), qPrintable(errori.value(0).descrizione()));
        QCOMPARE(archivio.numComuni(), qint16(caricati));
        for (int i = 1; i <= caricati; ++i)
            QCOMPARE(archivio.tabComuni.riga(i).inByte(), lista.mid((i - 1) * 87, 87));
    }
    // Nessun caso riscrive i file, tranne un impost che dice zero (vuoto, di tipo 0 o con il
    // numero 0) accanto a dei record, che riceve il loro numero nel primo record.
    const QByteArray zero(2, '\0');
    const bool diceZero = impost.isEmpty() ||
                          (impost.size() >= 4 &&
                           (impost.first(2) == zero || (impost.first(2) == QByteArray("\2\0", 2) &&
                                                        impost.sliced(2, 2) == zero)));
    const bool numeroPerso = diceZero && lista.size() >= 87;
    QCOMPARE(fixture::leggi(file("impost")),
             numeroPerso ? fixture::impost(qint16(lista.size() / 87)) + impost.mid(4) : impost);
    QCOMPARE(fixture::leggi(file("lista")), lista);
}

void TestIngressi::byteNeiCampi_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<int>("byte");
    for (int campo = 0; campo < RecComune::numCampi; ++campo) {
        QTest::addRow("campo %d, byte 0x00", campo) << campo << 0x00;
        for (int byte = 0x80; byte <= 0x9F; ++byte)
            QTest::addRow("campo %d, byte 0x%X", campo, byte) << campo << byte;
    }
}

void TestIngressi::byteNeiCampi()
{
    QFETCH(int, campo);
    QFETCH(int, byte);
    // Il byte al primo e all'ultimo posto del campo, in mezzo a un record vero.
    QByteArray record = fixture::roma();
    const int inizio = inizioCampo(campo);
    const int fine = inizio + larghezze[campo] - 1;
    record[inizio] = char(byte);
    record[fine] = char(byte);
    fixture::scrivi(file("lista"), record + fixture::callianoAt());
    fixture::scrivi(file("impost"), fixture::impost(2));

    QList<Esito> errori;
    Archivio archivio{cartella->path(), {}};
    QVERIFY(caricaArchivio(archivio, [&](const Esito& esito) {
        errori << esito;
        return false;
    }));
    QVERIFY(errori.isEmpty());
    QCOMPARE(archivio.numComuni(), qint16(2));

    const RecComune& riga = archivio.tabComuni.riga(1);
    for (int c = 0; c < RecComune::numCampi; ++c) {
        QString atteso = QString::fromLatin1(fixture::roma().mid(inizioCampo(c), larghezze[c]));
        if (c == campo) {
            atteso[0] = carattere(uchar(byte));
            atteso[atteso.size() - 1] = carattere(uchar(byte));
        }
        QCOMPARE(riga[static_cast<Campo>(c)], atteso);
    }
    // Riscritto, il record torna quello del file: modificare o cancellare non lo altera.
    QCOMPARE(riga.inByte(), record);
    QCOMPARE(archivio.tabComuni.riga(2).inByte(), fixture::callianoAt());

    QList<int> posizioni;
    QVERIFY(cercaNome(archivio, riga[Campo::comune].toString(), posizioni));
    QCOMPARE(posizioni, QList<int>{1});
}

QTEST_GUILESS_MAIN(TestIngressi)
#include "tst_ingressi.moc"
