#include "archivio/codifica.h"
#include "archivio/reccomune.h"
#include "windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

class TestCodifica : public QObject
{
    Q_OBJECT

private slots:
    void tuttiIByte();
    void testoLungo_data();
    void testoLungo();
    void lettereAccentate_data();
    void lettereAccentate();
    void carattereNonRappresentabile_data();
    void carattereNonRappresentabile();
    void comeLaLibreriaOgniByte();
    void comeLaLibreriaOgniCarattere();
    void ordineDeiByte();
};

using windows1252::tabella80;

void TestCodifica::tuttiIByte()
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const char16_t atteso = (b >= 0x80 && b < 0xA0) ? tabella80[b - 0x80] : char16_t(b);
        const QString testo = codifica::daWindows1252(byte);
        QCOMPARE(testo, QString(QChar(atteso)));
        QCOMPARE(codifica::aWindows1252(testo), byte);
        QCOMPARE(codifica::aWindows1252(QChar(atteso)), std::optional<char>(char(b)));
        QCOMPARE(codifica::soloSeRappresentabile(testo), std::optional<QByteArray>(byte));
    }
}

// Un testo lungo come lista, con i byte da 0x80 a 0x9F sparsi in punti diversi, anche in fondo e
// a cavallo di ogni multiplo di 64.
void TestCodifica::testoLungo_data()
{
    QTest::addColumn<QList<int>>("posti");
    QTest::newRow("nessuno") << QList<int>{};
    QTest::newRow("primo byte") << QList<int>{0};
    QTest::newRow("intorno a 64") << QList<int>{63, 64};
    QTest::newRow("intorno a 128, due di fila") << QList<int>{126, 127, 128, 129};
    QTest::newRow("ultimo byte") << QList<int>{200};
    QTest::newRow("sparsi") << QList<int>{5, 70, 71, 150, 199};
}

void TestCodifica::testoLungo()
{
    QFETCH(QList<int>, posti);
    QByteArray byte;
    QString atteso;
    for (int i = 0; i < 201; ++i) {
        // Lettere, cifre e lettere accentate da 0xA0 in su, ma mai un byte da 0x80 a 0x9F.
        const int b = posti.contains(i) ? 0x80 + (i % 32) : (i % 3 ? 'A' + i % 26 : 0xC0 + i % 64);
        byte.append(char(b));
        atteso.append(QChar((b >= 0x80 && b < 0xA0) ? tabella80[b - 0x80] : char16_t(b)));
    }
    QCOMPARE(codifica::daWindows1252(byte), atteso);
    QCOMPARE(codifica::daWindows1252(QByteArrayView(byte).sliced(1)), atteso.sliced(1));
}

void TestCodifica::lettereAccentate_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("minuscole") << QStringLiteral("àèéìòù")
                               << QByteArray("\xE0\xE8\xE9\xEC\xF2\xF9");
    QTest::newRow("maiuscole") << QStringLiteral("ÀÈÉÌÒÙ")
                               << QByteArray("\xC0\xC8\xC9\xCC\xD2\xD9");
    QTest::newRow("FORLÌ") << QStringLiteral("FORLÌ") << QByteArray("FORL\xCC");
    QTest::newRow("euro") << QStringLiteral("€ 5") << QByteArray("\x80 5");
}

void TestCodifica::lettereAccentate()
{
    QFETCH(QString, testo);
    QFETCH(QByteArray, byte);
    QCOMPARE(codifica::aWindows1252(testo), byte);
    QCOMPARE(codifica::daWindows1252(byte), testo);
    QCOMPARE(codifica::soloSeRappresentabile(testo), std::optional<QByteArray>(byte));
}

void TestCodifica::carattereNonRappresentabile_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("polacco") << QStringLiteral("ŁÓDŹ")
                             << QByteArray("?\xD3"
                                           "D?");
    QTest::newRow("cinese") << QStringLiteral("a中b") << QByteArray("a?b");
    QTest::newRow("emoji, un solo punto di codice")
        << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QByteArray("x?y");
    QTest::newRow("controllo vero 0x1A") << QStringLiteral("a\x1A"
                                                           "ł")
                                         << QByteArray("a\x1A?");
    QTest::newRow("surrogato isolato in fondo")
        << (QStringLiteral("ab") + QChar(0xD800)) << QByteArray("ab?");
    QTest::newRow("segno d'ordine dei byte") << QString(QChar(0xFEFF)) << QByteArray("?");
}

void TestCodifica::carattereNonRappresentabile()
{
    QFETCH(QString, testo);
    QFETCH(QByteArray, byte);
    QCOMPARE(codifica::aWindows1252(testo), byte);
    // Chi vuole il testo esatto non riceve niente, anche se il testo ha caratteri buoni.
    QCOMPARE(codifica::soloSeRappresentabile(testo), std::nullopt);

    // Nel record il carattere diventa "?" già in memoria e occupa un solo byte.
    RecComune::Testi testi;
    testi[static_cast<int>(Campo::comune)] = testo;
    const RecComune record = RecComune::daTesti(testi);
    QCOMPARE(record.inByte().size(), RecComune::lunghezza);
    QCOMPARE(record[Campo::comune], codifica::daWindows1252(byte).leftJustified(30, u' '));
}

// Il convertitore della libreria fa da riferimento solo qui: il programma usa la propria tabella.
static constexpr const char* nomeLibreria = "windows-1252";

void TestCodifica::comeLaLibreriaOgniByte()
{
    QStringDecoder libreria(nomeLibreria);
    if (!libreria.isValid())
        QSKIP("questa Qt non ha un convertitore Windows-1252 da confrontare");
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        QCOMPARE(codifica::daWindows1252(byte), QString(libreria.decode(byte)));
    }
    QByteArray tutti(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        tutti[b] = char(b);
    QCOMPARE(codifica::daWindows1252(tutti), QString(libreria.decode(tutti)));
}

// Ogni punto di codice, da solo e in mezzo ad altro testo: la libreria dà un byte, e allora il
// programma dà lo stesso, oppure il programma dà "?".
void TestCodifica::comeLaLibreriaOgniCarattere()
{
    if (!QStringEncoder(nomeLibreria).isValid())
        QSKIP("questa Qt non ha un convertitore Windows-1252 da confrontare");
    int accettati = 0;
    for (char32_t punto = 0; punto < 0x110000; ++punto) {
        if (punto >= 0xD800 && punto < 0xE000)
            continue;
        // QString::fromUcs4 toglierebbe U+FEFF, preso per segno d'ordine dei byte.
        const auto unita = QChar::fromUcs4(punto);
        const QString carattere = QStringView(unita).toString();
        QStringEncoder libreria(nomeLibreria);
        const QByteArray daLibreria = libreria.encode(carattere);
        const bool accettato = !libreria.hasError() && daLibreria.size() == 1;
        accettati += accettato;
        const QByteArray atteso = accettato ? daLibreria : QByteArray("?");
        if (codifica::aWindows1252(carattere) != atteso ||
            codifica::aWindows1252(QStringLiteral("a") + carattere + u'b') != "a" + atteso + "b")
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(quint32(punto), 4, 16, QLatin1Char('0'))));
    }
    QCOMPARE(accettati, 256);
}

// I posti dei byte: byte per byte lo stesso ordine che QString dà ai loro caratteri.
void TestCodifica::ordineDeiByte()
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const auto carattere = [](int byte) {
                return byte >= 0x80 && byte < 0xA0 ? QString(QChar(tabella80[byte - 0x80]))
                                                   : QString(QChar(char16_t(byte)));
            };
            if ((codifica::ordine(char(a)) < codifica::ordine(char(b))) !=
                (carattere(a) < carattere(b)))
                QFAIL(qPrintable(QStringLiteral("byte %1 e %2").arg(a).arg(b)));
        }
    }
}

QTEST_APPLESS_MAIN(TestCodifica)
#include "tst_codifica.moc"
