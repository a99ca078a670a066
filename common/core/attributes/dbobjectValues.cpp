#include "common/core/attributes/dbobjectValues.h"

template class dbobjectValueDataSet<dbobjectintKind>;
template class dbobjectValueDataSet<dbobjectdoubleKind>;
template class dbobjectValueDataSet<dbobjectboolKind>;
template class dbobjectValueDataSet<dbobjectstringKind>;
template class dbobjectValueDataSet<dbobjectdatetimeKind>;
