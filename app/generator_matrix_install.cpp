#include "app/generator_matrix_install.h"

#include "engine/engine_generator_matrix_link.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"

namespace {

CEngineGeneratorMatrixLink& Link() {
    static CEngineGeneratorMatrixLink link(GetAppGeneratorMatrix());
    return link;
}

} // namespace

CGeneratorMatrix& GetAppGeneratorMatrix() {
    static CGeneratorMatrix matrix;
    return matrix;
}

void InstallGeneratorMatrix() {
    if (CSoundIn* engine = GetSoundIn())
        engine->InstallGeneratorMatrix(&Link());
}

void RemoveGeneratorMatrix() {
    CSoundIn* engine = GetSoundIn();
    if (engine && engine->m_pGeneratorMatrix == &Link())
        engine->InstallGeneratorMatrix(nullptr);
}
