import { useState } from 'react';

import { selectedCaption } from '@/shared/official/texts';
import type { StateOptionOut } from '@/shared/official/types';
import { Button } from '@/shared/ui/button';

import { StatesSelect } from './states-select';

interface BulkStateStripProps {
  count: number;
  states: readonly StateOptionOut[];
  pending: boolean;
  /** Empty code: nothing chosen; the screen says so. */
  onAssign: (code: string) => void;
}

/** One state for every selected row. */
export function BulkStateStrip({ count, states, pending, onAssign }: BulkStateStripProps) {
  const [code, setCode] = useState('');
  return (
    <section className="payroll-strip" aria-label="Состояние для выделенных строк">
      <p className="payroll-strip__text">{selectedCaption(count)}</p>
      <StatesSelect
        label="Состояние для выделенных строк"
        value={code}
        states={states}
        onChange={setCode}
        placeholder="выберите состояние"
        className="official-states--wide"
      />
      <Button
        variant="primary"
        compact
        aria-busy={pending}
        onClick={() => {
          onAssign(code);
        }}
      >
        {pending ? 'Присваиваем…' : 'Присвоить'}
      </Button>
    </section>
  );
}
