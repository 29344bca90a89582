#include "lettura.h"
#include "tabcomuni.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLettura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lettura_data();
    void lettura();
    void validita_data();
    void validita();

private:
    TabComuni tabComuni;
};

namespace {

// Un codice valido e le righe che deve dare.
void valido(const char* nome, const QString& testo, QDate oggi, const QString& sesso,
            const QString& nascita, const QString& anno, const QString& luogo,
            const QString& omocodia)
{
    QTest::newRow(nome) << testo << oggi << true << u"Codice fiscale valido."_s << sesso << nascita
                        << anno << luogo << omocodia;
}

// Un codice rifiutato: le righe dei dati restano vuote.
void rifiutato(const char* nome, const QString& testo, QDate oggi, const QString& motivo)
{
    QTest::newRow(nome) << testo << oggi << false << motivo << QString() << QString() << QString()
                        << QString() << QString();
}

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
    QCOMPARE(tabComuni.numComuni(), 3);
}

void TestLettura::lettura_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("esito");
    QTest::addColumn<QString>("sesso");
    QTest::addColumn<QString>("nascita");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("omocodia");

    valido("uomo a Roma", u"RSSMRA85T10H501O"_s, oggi, u"maschio"_s, u"10 dicembre"_s, u"1985"_s,
           u"ROMA (RM)"_s, nonOmocodice);
    // Il primo del mese si scrive «1º».
    valido("nato il primo del mese", u"RSSMRA85A01H501Z"_s, oggi, u"maschio"_s, u"1º gennaio"_s,
           u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
    valido("nata il primo del mese", u"RSSMRA85A41H501D"_s, oggi, u"femmina"_s, u"1º gennaio"_s,
           u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
    valido("minuscole e spazi attorno", u"  rssmra85t10h501o "_s, oggi, u"maschio"_s,
           u"10 dicembre"_s, u"1985"_s, u"ROMA (RM)"_s, nonOmocodice);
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
    valido("anno 25 prima del 2025", u"RSSMRA25T10H501A"_s, QDate(2024, 12, 31), u"maschio"_s,
           u"10 dicembre"_s, u"1925"_s, u"ROMA (RM)"_s, nonOmocodice);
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
    rifiutato("omocodice col controllo del codice base", u"RSSMRA85T10H50MO"_s, oggi,
              u"Il carattere di controllo dovrebbe essere G, non O."_s);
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
    rifiutato(
        "codice numerico con la cifra di controllo errata", u"61492729002"_s, oggi,
        u"Codice numerico di 11 cifre: il carattere di controllo dovrebbe essere 1, non 2."_s);

    // Niente da dire finché non si scrive nulla.
    QTest::newRow("vuoto") << QString() << oggi << false << QString() << QString() << QString()
                           << QString() << QString() << QString();
    QTest::newRow("solo spazi") << u"   "_s << oggi << false << QString() << QString() << QString()
                                << QString() << QString() << QString();
}

void TestLettura::lettura()
{
    QFETCH(QString, testo);
    QFETCH(QDate, oggi);

    const LetturaCodice lettura = leggiCodice(testo, tabComuni, LuoghiNoti(), oggi);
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
    const auto luogo = [](const char* comune, const char* sigla, QDate dal, QDate al = {}) {
        return LuogoNoto{QString::fromUtf8(comune), QString::fromUtf8(sigla), {dal, al}};
    };
    return {
        {u"H501"_s, luogo("ROMA CAPITALE", "RM", {1871, 2, 3})},
        {u"H579"_s, luogo("ROSSANO (FINO AL 2018)", "CS", {1861, 3, 17}, {2018, 3, 31})},
        {u"Z135"_s, luogo("URSS (FINO AL 1992)", "EE", {1861, 1, 1}, {1992, 1, 1})},
        {u"M436"_s, luogo("SOVIZZO", "VI", {2024, 1, 22})},
        {u"A442"_s, luogo("ARSIA (FINO AL 1947)", "PL", {1937, 11, 6}, {1947, 9, 16})},
    };
}

} // namespace

void TestLettura::validita_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QDate>("oggi");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("validita");

    // Il nome viene dall'archivio anche quando i luoghi noti ne hanno un altro.
    QTest::newRow("in vigore, nome dall'archivio")
        << u"RSSMRA85T10H501O"_s << oggi << u"ROMA (RM)"_s << QString();
    QTest::newRow("comune soppresso, nome dai luoghi noti")
        << u"RSSMRA85T10H579Q"_s << oggi << u"ROSSANO (FINO AL 2018) (CS)"_s
        << u"comune soppresso: valido fino al 31 marzo 2018"_s;
    QTest::newRow("stato non più esistente")
        << u"DRCNNA85T50Z135R"_s << oggi << u"URSS (FINO AL 1992) (stato estero)"_s
        << u"stato non più esistente: valido fino al 1º gennaio 1992"_s;
    QTest::newRow("non esisteva in nessuno dei due secoli")
        << u"RSSMRA10A01M436U"_s << oggi << u"SOVIZZO (VI)"_s
        << u"Il comune SOVIZZO non esisteva nel 1910 né nel 2010."_s;
    // Il 2030 non è ancora arrivato: resta solo il 1930.
    QTest::newRow("non esisteva nell'unico anno possibile")
        << u"RSSMRA30A01M436B"_s << oggi << u"SOVIZZO (VI)"_s
        << u"Il comune SOVIZZO non esisteva nel 1930."_s;
    QTest::newRow("soppresso e non ancora nato")
        << u"RSSMRA10A01A442Z"_s << oggi << u"ARSIA (FINO AL 1947) (PL)"_s
        << u"comune soppresso: valido fino al 16 settembre 1947. Il comune ARSIA (FINO AL 1947) "
           "non esisteva nel 1910 né nel 2010."_s;
    QTest::newRow("nato l'ultimo giorno")
        << u"RSSMRA47P16A442H"_s << oggi << u"ARSIA (FINO AL 1947) (PL)"_s
        << u"comune soppresso: valido fino al 16 settembre 1947"_s;
    QTest::newRow("nato il giorno dopo")
        << u"RSSMRA47P17A442J"_s << oggi << u"ARSIA (FINO AL 1947) (PL)"_s
        << u"comune soppresso: valido fino al 16 settembre 1947. Il comune ARSIA (FINO AL 1947) "
           "non esisteva nel 1947."_s;
    QTest::newRow("sconosciuto a entrambi")
        << u"DRCNNA01A45A000G"_s << oggi << u"non presente in archivio"_s << QString();
}

// La validità del luogo non tocca l'esito: il codice resta ben formato.
void TestLettura::validita()
{
    QFETCH(QString, testo);
    QFETCH(QDate, oggi);

    const LetturaCodice lettura = leggiCodice(testo, tabComuni, luoghiNoti(), oggi);
    QVERIFY(lettura.valido);
    QCOMPARE(lettura.esito, u"Codice fiscale valido."_s);
    QTEST(lettura.luogo, "luogo");
    QTEST(lettura.validita, "validita");
}

QTEST_APPLESS_MAIN(TestLettura)
#include "tst_lettura.moc"
