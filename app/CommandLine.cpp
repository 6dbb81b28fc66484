// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "lirabel/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace lirabel {

std::optional<int> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A drill for reading musical notes on the staff: name each note shown by its letter key, its "
        "trumpet fingering, or by playing it into the microphone or on a MIDI keyboard."));
    const auto help = parser.addHelpOption();
    const auto version = parser.addVersionOption();
    // Unknown options are the toolkit's: the parse goes on past them, so only its result for
    // these two counts.
    (void)parser.parse(arguments);

    if (parser.isSet(version)) {
        std::printf("lirabel %s\n", version::text);
        return 0;
    }
    // --help-all, which the parser adds, lists the toolkit's options only once its application
    // exists; this answer names the program's own.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // The help text names the executable through the core application; a core application
        // needs no display.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("lirabel"));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(version::text));
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace lirabel
