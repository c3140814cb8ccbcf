#include "execution/pipeline/physical_rule.hpp"

namespace orvane {

PhysicalRule::PhysicalRule(std::unique_ptr<PhysicalAtom>& source, std::unique_ptr<PhysicalAtom>& sink,
                           std::vector<std::unique_ptr<PhysicalAtom>>& operators, uint64 priority)
    : source(std::move(source)), sink(std::move(sink)), operators(std::move(operators)), priority(priority) {
    operators.clear();
    sinkGlobalState = this->sink->getGlobalState();
    sourceGlobalState = this->source->getGlobalState();
}

std::vector<PhysicalAtom*> PhysicalRule::getPhysicalAtoms() const {
    std::vector<PhysicalAtom*> atoms;
    atoms.reserve(operators.size() + 2);
    atoms.push_back(source.get());
    for (const auto& atom : operators) {
        atoms.push_back(atom.get());
    }
    atoms.push_back(sink.get());
    return atoms;
}

PhysicalAtom::Rerun PhysicalRule::rerun() const {
    PhysicalAtom::Rerun least = PhysicalAtom::Rerun::AGAIN;
    for (PhysicalAtom* atom : getPhysicalAtoms()) {
        const PhysicalAtom::Rerun own = atom->rerun();
        if (own == PhysicalAtom::Rerun::NEVER) {
            return own;
        }
        if (own == PhysicalAtom::Rerun::SKIP && atom == source.get()) {
            least = own;
        }
    }
    return least;
}

void PhysicalRule::prepareRunAgain() {
    for (PhysicalAtom* atom : getPhysicalAtoms()) {
        atom->prepareRunAgain();
    }
    completed.store(0);
    finalized.store(false);
    sinkGlobalState = sink->getGlobalState();
    sourceGlobalState = source->getGlobalState();
}

std::string PhysicalRule::toString() const {
    std::string text = sink->toString() + " :- " + source->toString();
    for (const auto& atom : operators) {
        text += ", " + atom->toString();
    }
    return text;
}

} // namespace orvane
