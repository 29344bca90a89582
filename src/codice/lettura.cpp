#include "lettura.h"

#include "tabcomuni.h"
#include "verifica.h"

#include <QList>

#include <algorithm>

namespace {

const QString nomiMesi[12] = {
    QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
    QStringLiteral("aprile"),  QStringLiteral("maggio"),   QStringLiteral("giugno"),
    QStringLiteral("luglio"),  QStringLiteral("agosto"),   QStringLiteral("settembre"),
    QStringLiteral("ottobre"), QStringLiteral("novembre"), QStringLiteral("dicembre")};

bool estero(const QString& sigla)
{
    return sigla == u"EE";
}

// Il giorno del mese come si scrive in una data: il primo è «1º».
QString giornoEsteso(int giorno)
{
    return giorno == 1 ? QStringLiteral("1º") : QString::number(giorno);
}

QString dataEstesa(QDate data)
{
    return QStringLiteral("%1 %2 %3")
        .arg(giornoEsteso(data.day()), nomiMesi[data.month() - 1])
        .arg(data.year());
}

// Fino a quando è valso il luogo e, se in nessuno degli anni possibili esisteva, anche questo.
QString descriviValidita(const QString& nome, const QString& sigla, const Validita& validita,
                         const QList<QDate>& nascite)
{
    QString testo;
    if (validita.cessato())
        testo = (estero(sigla) ? QStringLiteral("stato non più esistente: valido fino al %1")
                               : QStringLiteral("comune soppresso: valido fino al %1"))
                    .arg(dataEstesa(validita.al));
    const bool esisteva = std::any_of(nascite.begin(), nascite.end(),
                                      [&](QDate nascita) { return validita.comprende(nascita); });
    if (esisteva)
        return testo;

    const QString chi =
        (estero(sigla) ? QStringLiteral("Lo stato %1") : QStringLiteral("Il comune %1")).arg(nome);
    const QString frase =
        nascite.size() == 2
            ? QStringLiteral("%1 non esisteva nel %2 né nel %3.")
                  .arg(chi)
                  .arg(nascite[0].year())
                  .arg(nascite[1].year())
            : QStringLiteral("%1 non esisteva nel %2.").arg(chi).arg(nascite[0].year());
    return testo.isEmpty() ? frase : testo + QStringLiteral(". ") + frase;
}

LetturaCodice rifiuto(QString motivo)
{
    LetturaCodice lettura;
    lettura.esito = std::move(motivo);
    return lettura;
}

} // namespace

std::pair<QString, QString> luogoDaCodice(const QString& codiceCatastale,
                                          const TabComuni& tabComuni, const LuoghiNoti& luoghi)
{
    for (int i = 1; i <= tabComuni.numComuni(); ++i) {
        if (tabComuni.campo(i, Campo::codiceCatastale) == codiceCatastale)
            return {tabComuni.campo(i, Campo::comune), tabComuni.campo(i, Campo::sigla)};
    }
    if (const auto noto = luoghi.constFind(codiceCatastale); noto != luoghi.cend())
        return {noto->comune, noto->sigla};
    return {};
}

QString descriviLuogo(const QString& nome, const QString& sigla)
{
    if (nome.isEmpty())
        return QStringLiteral("non presente in archivio");
    if (estero(sigla))
        return nome + QStringLiteral(" (stato estero)");
    return QStringLiteral("%1 (%2)").arg(nome, sigla);
}

LetturaCodice leggiCodice(QStringView testo, const TabComuni& tabComuni, const LuoghiNoti& luoghi,
                          QDate oggi)
{
    if (testo.trimmed().isEmpty())
        return {};
    const EsitoVerifica esito = verificaCodice(testo);
    if (!esito.valido)
        return rifiuto(esito.motivo);
    if (esito.numerico) {
        LetturaCodice lettura;
        lettura.valido = true;
        lettura.esito = QStringLiteral("Codice numerico di 11 cifre (provvisorio o di un soggetto "
                                       "diverso da una persona fisica): carattere di controllo "
                                       "corretto.");
        return lettura;
    }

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
                                 .arg(giornoEsteso(esito.giorno), mese)
                                 .arg(novecento)
                                 .arg(duemila)
                           : QStringLiteral("Il %1 %2 non esiste nel %3.")
                                 .arg(giornoEsteso(esito.giorno), mese)
                                 .arg(novecento));
    }

    LetturaCodice lettura;
    lettura.valido = true;
    lettura.esito = QStringLiteral("Codice fiscale valido.");
    lettura.sesso = esito.sesso == u'F' ? QStringLiteral("femmina") : QStringLiteral("maschio");
    lettura.nascita = QStringLiteral("%1 %2").arg(giornoEsteso(esito.giorno), mese);
    // Gli anni possibili per le due cifre del codice.
    lettura.anno = anni.size() == 2 ? QStringLiteral("%1 o %2").arg(anni[0]).arg(anni[1])
                                    : QString::number(anni[0]);
    const auto [nome, sigla] = luogoDaCodice(esito.codiceCatastale, tabComuni, luoghi);
    lettura.luogo = descriviLuogo(nome, sigla);
    if (const auto noto = luoghi.constFind(esito.codiceCatastale); noto != luoghi.cend()) {
        QList<QDate> nascite;
        for (const int anno : anni)
            nascite << QDate(anno, esito.mese, esito.giorno);
        lettura.validita = descriviValidita(nome, sigla, noto->validita, nascite);
    }
    lettura.omocodia = esito.omocodice
                           ? QStringLiteral("Omocodice del codice %1.").arg(esito.codiceBase)
                           : QStringLiteral("Non è un omocodice.");
    return lettura;
}
