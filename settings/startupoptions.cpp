#include "settings/startupoptions.h"

#include "data/dmconexao.h"

bool StartupOptionIsTrue(const QString &column)
{
    try {
        ClientDataSet &config = SharedDataSet(QStringLiteral("CDSconfig"));
        if (!config.isActive()) {
            config.open();
        }
        if (config.isEmpty()) {
            return false;
        }
        // The first row holds the options; the dataset stays where it was.
        return config.value(0, column).toString() == QLatin1String("True");
    } catch (const std::exception &) {
        return false;
    }
}
