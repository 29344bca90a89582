#include "archivio/tabellafornita.h"
#include "operazioni/indicevicini.h"
#include "operazioni/regolariga.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// La distanza di modifica per intero, senza fermarsi al limite: il confronto per l'indice.
int levenshtein(QStringView a, QStringView b)
{
    // La riga di sopra e quella che si fa, per ogni carattere di a.
    std::vector<int> sopra(size_t(b.size()) + 1);
    std::vector<int> riga(sopra.size());
    for (size_t j = 0; j < sopra.size(); ++j)
        sopra[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        riga[0] = int(i);
        for (size_t j = 1; j < riga.size(); ++j)
            riga[j] = std::min({sopra[j] + 1, riga[j - 1] + 1,
                                sopra[j - 1] + (a[i - 1] == b[qsizetype(j) - 1] ? 0 : 1)});
        std::swap(sopra, riga);
    }
    return sopra.back();
}

// Ogni nome con una riga sua, il numero del suo posto a partire da 1.
QHash<QString, QList<int>> perNome(const QStringList& nomi)
{
    QHash<QString, QList<int>> indice;
    for (qsizetype i = 0; i < nomi.size(); ++i)
        indice.insert(nomi[i], {int(i) + 1});
    return indice;
}

// "NOME:distanza" di ogni nome trovato, in ordine di nome; i nomi dalla loro riga.
QStringList trovati(const std::vector<IndiceDeiVicini::Trovato>& trovati, const QStringList& nomi,
                    bool perLeParole)
{
    QStringList testi;
    for (const IndiceDeiVicini::Trovato& t : trovati) {
        if (t.perLeParole == perLeParole)
            testi << u"%1:%2"_s.arg(nomi[t.righe->front() - 1]).arg(t.distanza);
    }
    testi.sort();
    return testi;
}

// Quelli che una distanza per intero mette entro il limite, guardando ogni nome.
QStringList entroIlLimite(const QString& chiave, int limite, const QStringList& nomi)
{
    QStringList testi;
    for (const QString& nome : nomi) {
        // Mai meno della differenza delle lunghezze: così il confronto fa meno conti.
        if (std::abs(nome.size() - chiave.size()) > limite)
            continue;
        if (const int d = levenshtein(chiave, nome); d <= limite)
            testi << u"%1:%2"_s.arg(nome).arg(d);
    }
    testi.sort();
    return testi;
}

// Nomi che si somigliano per lettere, lunghezza o segni, anche fuori dall'ASCII: un nome scartato
// per i suoi conti o per la sua lunghezza sarebbe un suggerimento perso.
const QStringList nomiDiProva = {
    u"ROMA"_s,
    u"AMOR"_s,
    u"RAMO"_s,
    u"ORMA"_s,
    u"ROMANO"_s,
    u"ROMANA"_s,
    u"ROMANS"_s,
    u"ROMAGNANO"_s,
    u"OMA"_s,
    u"RM"_s,
    u"A"_s,
    u"SANT'ANNA"_s,
    u"SANTANNA"_s,
    u"SANT ANNA"_s,
    u"SAN'TANNA"_s,
    u"L'AQUILA"_s,
    u"AQUILA"_s,
    u"ØSTERBRO"_s,
    u"OSTERBRO"_s,
    u"ÆRØSKØBING"_s,
    u"AEROSKOBING"_s,
    u"ST. MORITZ"_s,
    u"ST MORITZ"_s,
    u"MONTE 2"_s,
    u"MONTE 3"_s,
    u"MONTE-SAN"_s,
    u"LU (FINO AL 2019)"_s,
    u"LU (FINO AL 2018)"_s,
    u"LU"_s,
    u"CASTELNUOVO DI GARFAGNANA"_s,
    u"CASTELNOVO DI GARFAGNANA"_s,
    u"CASTELNUOVO GARFAGNANA"_s,
    u"ΑΘΗΝΑ"_s,
    u"A😀B"_s,
};

} // namespace

class TestIndiceVicini : public QObject
{
    Q_OBJECT

private slots:
    void entroIlLimite_data();
    void entroIlLimite();
    void tabellaFornita();
    void perLeParole_data();
    void perLeParole();
};

void TestIndiceVicini::entroIlLimite_data()
{
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<int>("limite");
    QTest::newRow("stesse lettere in altro ordine") << u"ROMA"_s << 2;
    QTest::newRow("limite zero") << u"ROMA"_s << 0;
    QTest::newRow("una lettera in meno") << u"ROMAN"_s << 2;
    QTest::newRow("lunghezza al limite, più corta") << u"RO"_s << 2;
    QTest::newRow("lunghezza al limite, più lunga") << u"ROMANINO"_s << 2;
    QTest::newRow("più corto di ogni nome") << u""_s << 2;
    QTest::newRow("più lungo di ogni nome") << u"CASTELNUOVO DI GARFAGNANA E"_s << 1;
    QTest::newRow("apostrofo e spazio") << u"SANTANA"_s << 2;
    QTest::newRow("apostrofo tolto") << u"LAQUILA"_s << 2;
    QTest::newRow("lettere non ASCII") << u"OSTERBRØ"_s << 2;
    QTest::newRow("due lettere non ASCII diverse") << u"ÆRØSKOBING"_s << 2;
    QTest::newRow("punto") << u"ST.MORITZ"_s << 2;
    QTest::newRow("cifre") << u"MONTE 1"_s << 2;
    QTest::newRow("trattino") << u"MONTE SAN"_s << 2;
    QTest::newRow("parentesi e cifre") << u"LU (FINO AL 2017)"_s << 4;
    QTest::newRow("nome lungo, limite largo") << u"CASTELNUOVO DI GARFAGNAN"_s << 6;
    QTest::newRow("alfabeto greco") << u"ΑΘΗΝΑ"_s << 0;
    QTest::newRow("coppia surrogata") << u"A😀C"_s << 2;
    QTest::newRow("lettere che non ha nessuno") << u"ZZZZ"_s << 4;
}

// L'indice trova quello che trova la distanza di ogni nome, con la stessa distanza.
void TestIndiceVicini::entroIlLimite()
{
    QFETCH(QString, chiave);
    QFETCH(int, limite);
    const IndiceDeiVicini indice(perNome(nomiDiProva));
    const QStringList attesi = ::entroIlLimite(chiave, limite, nomiDiProva);
    QCOMPARE(trovati(indice.cerca(chiave, limite, {}), nomiDiProva, false), attesi);
}

// Lo stesso con i nomi della tabella fornita, cercati scritti male come li scrive chi sbaglia:
// una lettera in meno, una in più, una cambiata, due scambiate, con il limite dei suggerimenti.
void TestIndiceVicini::tabellaFornita()
{
    const IndiciLuoghi indici(tabellaFornita::tabComuni(), tabellaFornita::luoghi());
    const QHash<QString, QList<int>>& ridotti = indici.nomi().perNome;
    QStringList nomi = ridotti.keys();
    nomi.sort();
    QStringList perRiga(indici.tabella().numComuni());
    for (auto nome = ridotti.cbegin(); nome != ridotti.cend(); ++nome)
        perRiga[nome.value().front() - 1] = nome.key();
    const IndiceDeiVicini& indice = indici.indiceDeiVicini();
    for (qsizetype i = 0; i < nomi.size(); i += 1000) {
        const QString& nome = nomi[i];
        const qsizetype dove = nome.size() / 2;
        QString scambiato = nome;
        if (nome.size() > 1)
            std::swap(scambiato[dove - 1], scambiato[dove]);
        for (const QString& chiave :
             {QString(nome).remove(dove, 1), QString(nome).insert(dove, u'E'),
              QString(nome).replace(dove, 1, u'Ø'), scambiato}) {
            const int limite = std::max<int>(2, int(chiave.size()) / 4);
            QCOMPARE(trovati(indice.cerca(chiave, limite, {}), perRiga, false),
                     ::entroIlLimite(chiave, limite, nomi));
        }
    }
}

void TestIndiceVicini::perLeParole_data()
{
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<int>("limite");
    QTest::addColumn<QStringList>("attesi");
    // Fuori dalla finestra delle lunghezze la distanza è limite + 1; dentro, quella che la
    // distanza di modifica dà oltre il limite, anche più di limite + 1.
    QTest::newRow("più lungo della finestra")
        << u"REGGIO EMILIA"_s << 3 << QStringList{u"REGGIO NELL'EMILIA:4"_s};
    QTest::newRow("parole in altro ordine e nomi più lunghi")
        << u"SAN PIETRO"_s << 2
        << QStringList{u"MONTE SAN PIETRO:3"_s, u"PIETRO SAN:3"_s, u"SAN PIETRO IN CASALE:3"_s,
                       u"SAN-PIETRO-A IN:3"_s};
    QTest::newRow("nella finestra, oltre limite + 1")
        << u"SAN PIETRO A"_s << 3 << QStringList{u"SAN-PIETRO-A IN:5"_s};
    QTest::newRow("parola ripetuta nel nome: una volta sola")
        << u"SAN GIOVANNI"_s << 3 << QStringList{u"GIOVANNI DI SAN GIOVANNI:4"_s};
    QTest::newRow("parola che è solo una parte di un'altra")
        << u"MONTE SAN"_s << 2 << QStringList{u"MONTE SAN PIETRO:3"_s, u"SAN MONTE:3"_s};
    QTest::newRow("una parola che nessun nome ha") << u"SAN MARCO"_s << 2 << QStringList{};
}

// Oltre il limite, i nomi che hanno tutte le parole scritte; quelli entro il limite una volta
// sola, per la distanza.
void TestIndiceVicini::perLeParole()
{
    QFETCH(QString, chiave);
    QFETCH(int, limite);
    QFETCH(QStringList, attesi);
    const QStringList nomi = {u"REGGIO NELL'EMILIA"_s,
                              u"REGGIO DI CALABRIA"_s,
                              u"SAN PIETRO"_s,
                              u"MONTE SAN PIETRO"_s,
                              u"SAN PIETRO IN CASALE"_s,
                              u"PIETRO SAN"_s,
                              u"SAN-PIETRO-A IN"_s,
                              u"GIOVANNI DI SAN GIOVANNI"_s,
                              u"SANTA MONTE"_s,
                              u"SAN MONTE"_s,
                              u"MONTESANO"_s,
                              u"SAN MARCELLO"_s};
    const IndiceDeiVicini indice(perNome(nomi));
    const std::vector<IndiceDeiVicini::Trovato> tutti =
        indice.cerca(chiave, limite, chiave.split(u' '));
    QCOMPARE(trovati(tutti, nomi, true), attesi);
    QCOMPARE(trovati(tutti, nomi, false), ::entroIlLimite(chiave, limite, nomi));
}

QTEST_GUILESS_MAIN(TestIndiceVicini)
#include "tst_indicevicini.moc"
