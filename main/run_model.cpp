#include "main/run_model.hpp"

RunModel::RunModel()
    : lists(SourceLists::allocate(store_, cap::NLmax)),
      points(LosPoints::allocate(store_, cap::NLmax)),
      factors(LosFactors::allocate(store_, cap::NLmax)),
      weights(LosWeights::allocate(store_, cap::NLmax)),
      maps(MapSet::allocate(store_)),
      scratch(MapScratch::allocate(store_)),
      shift(ShiftMatrix::allocate(store_)),
      m3d(Matrix3D::allocate(store_)),
      bfield(BField::allocate(store_)),
      JDCar(store_.take<double>(cap::nCar), cap::nCar) {}
