#include "lib/condition/my_class_evaluate.h"

namespace qm {

struct MyClassEvaluate::State {};

MyClassEvaluate::MyClassEvaluate() : state_(std::make_unique<State>()) {}
MyClassEvaluate::~MyClassEvaluate() = default;

MyClassEvaluate& myClassEvaluate() {
    static MyClassEvaluate instance;
    return instance;
}

}  // namespace qm
