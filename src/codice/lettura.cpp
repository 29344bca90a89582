#include "lettura.h"

#include "tabcomuni.h"
#include "verifica.h"

#include <QList>

namespace {

const QString nomiMesi[12] = {
    QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
    QStringLiteral("aprile"),  QStringLiteral("maggio"),   QStringLiteral("giugno"),
    QStringLiteral("luglio"),  QStringLiteral("agosto"),   QStringLiteral("settembre"),
    QStringLiteral("ottobre"), QStringLiteral("novembre"), QStringLiteral("dicembre")};

QString luogoDaCodice(const QString& codiceCatastale, const TabComuni& tabComuni)
{
    for (int i = 1; i <= tabComuni.numComuni(); ++i) {
        if (togliSpazi(tabComuni.cella(i, Campo::codiceCatastale)) != codiceCatastale)
            continue;
        const QString nome = togliSpazi(tabComuni.cella(i, Campo::comune));
        const QString sigla = togliSpazi(tabComuni.cella(i, Campo::sigla));
        if (sigla == u"EE")
            return nome + QStringLiteral(" (stato estero)");
        return QStringLiteral("%1 (%2)").arg(nome, sigla);
    }
    return QStringLiteral("non presente in archivio");
}

LetturaCodice rifiuto(QString motivo)
{
    LetturaCodice lettura;
    lettura.esito = std::move(motivo);
    return lettura;
}

} // namespace

LetturaCodice leggiCodice(QStringView testo, const TabComuni& tabComuni, QDate oggi)
{
    if (testo.trimmed().isEmpty())
        return {};
    const EsitoVerifica esito = verificaCodice(testo);
    if (!esito.valido)
        return rifiuto(esito.motivo);

    const QString& mese = nomiMesi[esito.mese - 1];
    // Il 2000 è bisestile: se il giorno manca anche lì, manca in ogni anno.
    if (!QDate::isValid(2000, esito.mese, esito.giorno))
        return rifiuto(QStringLiteral("Il giorno di nascita (%1) non esiste in %2.")
                           .arg(esito.giorno)
                           .arg(mese));

    const int cifre = esito.anno.toInt();
    QList<int> anni;
    for (const int anno : {1900 + cifre, 2000 + cifre}) {
        if ((anno < 2000 || anno <= oggi.year()) && QDate::isValid(anno, esito.mese, esito.giorno))
            anni << anno;
    }
    if (anni.isEmpty()) {
        // Solo il 29 febbraio arriva qui, in anni non bisestili.
        const int novecento = 1900 + cifre;
        const int duemila = 2000 + cifre;
        return rifiuto(duemila <= oggi.year()
                           ? QStringLiteral("Il %1 %2 non esiste né nel %3 né nel %4.")
                                 .arg(esito.giorno)
                                 .arg(mese)
                                 .arg(novecento)
                                 .arg(duemila)
                           : QStringLiteral("Il %1 %2 non esiste nel %3.")
                                 .arg(esito.giorno)
                                 .arg(mese)
                                 .arg(novecento));
    }

    LetturaCodice lettura;
    lettura.valido = true;
    lettura.esito = QStringLiteral("Codice fiscale valido.");
    lettura.sesso = esito.sesso == u'F' ? QStringLiteral("femmina") : QStringLiteral("maschio");
    lettura.nascita = QStringLiteral("%1 %2").arg(esito.giorno).arg(mese);
    lettura.anno =
        anni.size() == 2
            ? QStringLiteral("anno %1: %2 o %3").arg(esito.anno).arg(anni[0]).arg(anni[1])
            : QStringLiteral("anno %1: %2").arg(esito.anno).arg(anni[0]);
    lettura.luogo = luogoDaCodice(esito.codiceCatastale, tabComuni);
    lettura.omocodia = esito.omocodice
                           ? QStringLiteral("Omocodice del codice %1.").arg(esito.codiceBase)
                           : QStringLiteral("Non è un omocodice.");
    return lettura;
}
