#pragma once

#include "exchange/PackagePlace.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace zvit {

class Prompter;

// "Вибір пристрою для збереження": where a reporting package goes. The places are the
// mounted volumes and the home folder; "Пакети:" lists the packages already in the chosen
// place's package folder. The folder is made only when the choice is confirmed with "ОК";
// a folder that cannot be made is reported and the dialog stays open.
class PackagePlaceDialog final : public QDialog {
    Q_OBJECT
public:
    PackagePlaceDialog(std::vector<PackagePlace> places, Prompter& prompter, QWidget* owner = nullptr);

    // The places of this machine: the home folder first, then every mounted volume that is
    // ready and can be written.
    static std::vector<PackagePlace> machinePlaces();

    // Shows the dialog over the owner; the package folder, made, or nothing after "Вiдмiна".
    static std::optional<fs::path> choose(QWidget* owner, Prompter& prompter);

    // After "ОК": the package folder of the chosen place, which now exists.
    std::optional<fs::path> chosenFolder() const { return m_folder; }

    void accept() override;

private:
    void showPackages();
    const PackagePlace* currentPlace() const;

    std::vector<PackagePlace> m_places;
    Prompter& m_prompter;
    QComboBox* m_placeList;
    QListWidget* m_packages;
    QCheckBox* m_receipt;
    std::optional<fs::path> m_folder;
};

}  // namespace zvit
