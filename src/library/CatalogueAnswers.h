#pragma once

// Hands the model the catalogue's answers (model/CatalogueLookups.h): the row of a solved template
// and what a row tells a model. Every program that builds models installs them at start.
void InstallCatalogueLookups();
