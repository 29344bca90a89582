#include "operazioni/testodistato.h"

TestoDiStato::TestoDiStato(QObject* genitore) : QObject(genitore) {}

void TestoDiStato::aiuto(const QObject* campo, const QString& testo)
{
    // Il primo campo dopo un esito venuto senza fuoco (all'avvio) è quello dell'esito.
    if (!testoEsito.isEmpty() && !campoEsito)
        campoEsito = campo;
    if (campo != campoEsito || testo.isEmpty())
        testoEsito.clear();
    testoAiuto = testo;
    avvisoSopra = false;
    mostra();
}

void TestoDiStato::avviso(const QString& testo)
{
    const QString prima = this->testo();
    testoAvviso = testo;
    avvisoSopra = !testo.isEmpty();
    // Un avviso che è già quello a video non si rimanda.
    if (this->testo() != prima)
        mostra();
}

void TestoDiStato::datiCambiati()
{
    if (testoEsito.isEmpty())
        return;
    testoEsito.clear();
    mostra();
}

void TestoDiStato::esito(const QObject* campo, const QString& testo)
{
    testoEsito = testo;
    campoEsito = campo;
    mostra();
}

QString TestoDiStato::testo() const
{
    if (!testoEsito.isEmpty())
        return testoEsito;
    return avvisoSopra ? testoAvviso : testoAiuto;
}

void TestoDiStato::mostra()
{
    emit cambiato(testo());
}
