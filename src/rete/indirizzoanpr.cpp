/*
 * Reads the download address and the wait from the user's settings, and judges whether an address
 * may be used. Each call reads the settings anew, and impostato() hands back the address unjudged:
 * rifiuto() is a separate step.
 */
#include "rete/indirizzoanpr.h"

#include <QHostAddress>
#include <QSettings>

namespace {

QString impostazione(const QString& chiave)
{
    const QSettings impostazioni(QSettings::IniFormat, QSettings::UserScope,
                                 QStringLiteral("CodiceFiscale"), QStringLiteral("codicefiscale"));
    return impostazioni.value(chiave).toString().trimmed();
}

} // namespace

namespace indirizzoAnpr {

QUrl predefinito()
{
    return QUrl(QStringLiteral(
        "https://www.anagrafenazionale.interno.it/wp-content/uploads/ANPR_archivio_comuni.csv"));
}

QUrl impostato()
{
    const QString testo = impostazione(QStringLiteral("ANPR/indirizzo"));
    return testo.isEmpty() ? predefinito() : QUrl(testo);
}

int attesaImpostata()
{
    bool numero = false;
    const int secondi = impostazione(QStringLiteral("ANPR/attesa")).toInt(&numero);
    // Text such as "30s" or an empty value leaves numero false, and "0" fails the second test, so
    // they end at 30.
    return numero && secondi >= 1 ? secondi : 30;
}

QString rifiuto(const QUrl& indirizzo)
{
    if (!indirizzo.isValid() || indirizzo.host().isEmpty())
        return QStringLiteral("non è un indirizzo completo");
    const QString schema = indirizzo.scheme().toLower();
    if (schema == u"https")
        return {};
    const QString host = indirizzo.host().toLower();
    if (schema == u"http" && (host == u"localhost" || QHostAddress(host).isLoopback()))
        return {};
    return QStringLiteral("si scarica soltanto da indirizzi https (http solo da questo stesso "
                          "computer)");
}

} // namespace indirizzoAnpr
