#include "tabcomuni.h"

#include "codifica.h"

namespace {

qsizetype inizio(int i)
{
    return qsizetype(i - 1) * RecComune::lunghezza;
}

} // namespace

void TabComuni::fuoriTabella(int i) const
{
    qFatal("TabComuni: riga %d fuori dalle %d della tabella", i, int(numComuni()));
}

void TabComuni::reimposta(qint16 n)
{
    testo = QString(inizio(n + 1), u' ');
    indice.ricostruisci(*this);
}

void TabComuni::caricaDaByte(QByteArrayView byte, qint16 n)
{
    Q_ASSERT(byte.size() >= inizio(n + 1));
    testo = codifica::daWindows1252(byte.first(inizio(n + 1)));
    indice.ricostruisci(*this);
}

void TabComuni::riempiRiga(int i, const RecComune& record)
{
    const bool stessaChiave = record[Campo::comune] == cella(i, Campo::comune) &&
                              record[Campo::sigla] == cella(i, Campo::sigla);
    if (!stessaChiave)
        indice.lascia(*this, i);
    testo.replace(inizio(i), RecComune::lunghezza, record.inTesto().constData(),
                  RecComune::lunghezza);
    if (!stessaChiave)
        indice.prendi(*this, i);
}

void TabComuni::aggiungi(const RecComune& record)
{
    Q_ASSERT(numComuni() < capacita);
    testo += record.inTesto();
    indice.aggiunta(*this, numComuni());
}

void TabComuni::togli(int i)
{
    indice.lascia(*this, i);
    testo.remove(inizio(i), RecComune::lunghezza);
    indice.tolta(i);
}
