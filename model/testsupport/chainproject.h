#pragma once
// The chain the simulated device tests run: an AOUT2H with 3.5 feeding
// LINEAR through a variable pair, a structure block and a user-block
// instance, LINEAR's output on a PROBEA.

class GraphModelBlock;
class ProjectModel;

struct ChainProject
{
    GraphModelBlock *output = nullptr; // A1, the AOUT2H at the chain's start
    GraphModelBlock *linear = nullptr;
    GraphModelBlock *probe = nullptr;
};

// Draws the chain into the model's root page (the model created already).
ChainProject drawChainProject(ProjectModel &model);
