#pragma once

#include <QString>

// Un nome di luogo ridotto per il confronto con quello che si scrive: maiuscolo, senza accenti,
// con l'apostrofo di chi scrive l'accento a macchina ("FORLI'" per "FORLÌ") tolto e un solo
// spazio fra le parole, senza spazi ai lati.
QString nomeRidotto(QStringView nome);
